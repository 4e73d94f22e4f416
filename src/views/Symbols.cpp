/*
 * Turns symbol names into tinted pictures, taken from the Adwaita icon theme or drawn here with
 * QPainter. paint() fits a square into the target and asks pixmap() for the picture, which comes
 * from a cache or is made from themeDrawing() or one of the draw functions. Theme files are found
 * through adwaitaIcon() and the folder list, which is built once. The caches are function-level
 * statics without a lock and hold QPixmaps, so these functions belong on the GUI thread.
 */
#include "views/Symbols.h"

#include "artwork/IconThemes.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace velomar::Symbols {
namespace {

struct Mapping {
    std::string_view symbol;
    const char* theme;  // null: drawn here
};

// The array size must match the entries: a larger number would leave blank ones at the end, which
// find() would match for an empty name. An entry with a null theme needs a branch in pixmap(), or
// its picture stays transparent.
constexpr std::array<Mapping, 18> mappings{{
    {"arrow.clockwise", "view-refresh-symbolic"},
    {"magnifyingglass", "system-search-symbolic"},
    {"xmark.circle.fill", nullptr},
    {"xmark.circle", nullptr},
    {"ellipsis", "view-more-horizontal-symbolic"},
    {"tray", "mail-inbox-symbolic"},
    {"gearshape", "emblem-system-symbolic"},
    {"square.grid.2x2.fill", "view-app-grid-symbolic"},
    {"eye", "view-reveal-symbolic"},
    {"eye.slash", "view-conceal-symbolic"},
    {"chevron.right", "go-next-symbolic"},
    {"chevron.left", "go-previous-symbolic"},
    {"star", "non-starred-symbolic"},
    {"star.fill", "starred-symbolic"},
    {"menubar.arrow.down.rectangle", nullptr},
    {"1.circle", nullptr},
    {"2.circle", nullptr},
    {"3.circle", nullptr},
}};

// Holds all the inputs that change the finished picture; a new one must be added here and to
// qHash(), or the cache would return a wrong picture.
struct PixmapKey {
    std::string symbol;
    int side;
    QRgb colour;
    qreal ratio;

    friend bool operator==(const PixmapKey&, const PixmapKey&) = default;
};

// Hashes the same four fields that operator== compares, so equal keys get equal hashes. The view
// reads the name without copying it.
std::size_t qHash(const PixmapKey& key, std::size_t seed = 0) {
    return qHashMulti(seed, QByteArrayView(key.symbol.data(), qsizetype(key.symbol.size())),
                      key.side, key.colour, key.ratio);
}

const Mapping* find(std::string_view symbol) {
    for (const Mapping& mapping : mappings) {
        if (mapping.symbol == symbol) return &mapping;
    }
    return nullptr;
}

// The folders of the Adwaita theme that hold pictures, for each icon folder that has
// the theme: the scalable ones (one per context) apart from the fixed sizes. Listed
// once, since listing them is what costs.
struct AdwaitaFolders {
    QStringList scalable;
    QStringList sized;
};

const std::vector<AdwaitaFolders>& adwaitaFolders() {
    static const std::vector<AdwaitaFolders> roots = [] {
        // This has to come before the search paths are read, as the list is built once and a path
        // added later would not be seen.
        prepareIconThemes();
        std::vector<AdwaitaFolders> found;
        for (const QString& root : QIcon::themeSearchPaths()) {
            const QDir theme(root + QStringLiteral("/Adwaita"));
            if (!theme.exists()) continue;
            AdwaitaFolders folders;
            for (const QString& size : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                const QDir sized(theme.filePath(size));
                // The folders are laid out as size, then context: Adwaita/16x16/actions goes to
                // the sized list, Adwaita/scalable/actions to the scalable one. The slash added
                // below lets a file name be appended directly.
                QStringList& into =
                    size == QLatin1String("scalable") ? folders.scalable : folders.sized;
                for (const QString& context : sized.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                    into.append(sized.filePath(context) + QLatin1Char('/'));
                }
            }
            found.push_back(std::move(folders));
        }
        return found;
    }();
    return roots;
}

}  // namespace

// Search paths are tried in order and the first one that has the icon wins. Within it a single
// scalable file is enough; failing that, all the fixed sizes are added so that QIcon can pick the
// best fit.
QIcon adwaitaIcon(const QString& name) {
    static QHash<QString, QIcon> icons;
    if (auto found = icons.constFind(name); found != icons.constEnd()) return *found;
    QIcon icon;
    for (const AdwaitaFolders& folders : adwaitaFolders()) {
        for (const QString& folder : folders.scalable) {
            const QString file = folder + name + QStringLiteral(".svg");
            if (QFileInfo::exists(file)) {
                icon.addFile(file);
                break;
            }
        }
        if (!icon.isNull()) break;
        for (const QString& folder : folders.sized) {
            for (const QString& extension : {QStringLiteral(".svg"), QStringLiteral(".png")}) {
                const QString file = folder + name + extension;
                if (QFileInfo::exists(file)) icon.addFile(file);
            }
        }
        if (!icon.isNull()) break;
    }
    // A name that was not found is stored as a null icon, so the folders are not searched for it
    // again.
    icons.insert(name, icon);
    return icon;
}

namespace {

QIcon themeIcon(const QString& name) {
    QIcon icon = adwaitaIcon(name);
    // The inbox tray is missing from some Adwaita versions; its nearest neighbour.
    if (icon.isNull() && name == QLatin1String("mail-inbox-symbolic")) {
        icon = adwaitaIcon(QStringLiteral("folder-open-symbolic"));
    }
    return icon;
}

// The theme's drawing of `name`, `pixels` square and untinted; null when the theme lacks
// it. Kept per name and size: every colour of a symbol is tinted from the same drawing,
// and reading and drawing an SVG is what costs.
QPixmap themeDrawing(const QString& name, int pixels) {
    static QHash<QString, QPixmap> drawings;
    // The size is part of the key, for example "go-next-symbolic/24", because each size is drawn
    // separately.
    const QString key = name + QLatin1Char('/') + QString::number(pixels);
    if (auto found = drawings.constFind(key); found != drawings.constEnd()) return *found;
    QPixmap drawn;
    const QIcon icon = themeIcon(name);
    if (!icon.isNull()) {
        drawn = QPixmap(pixels, pixels);
        drawn.fill(Qt::transparent);
        // The painter ends with this block, before the pixmap is shared with the cache and the
        // caller.
        QPainter painter(&drawn);
        icon.paint(&painter, drawn.rect());
    }
    // Emptying the whole cache keeps the bound simple: it holds at most 257 drawings, and those
    // still needed are drawn again.
    if (drawings.size() > 256) drawings.clear();
    drawings.insert(key, drawn);
    return drawn;
}

int pixelsFor(int side, qreal devicePixelRatio) {
    // A side of 12 at ratio 1.5 gives 18 device pixels. The minimum of 1 avoids an empty pixmap,
    // on which a painter could not begin.
    return std::max(1, qRound(side * devicePixelRatio));
}

// Takes the pixmap by value: painting detaches this copy, so the untinted drawing in the cache
// stays as it is. SourceIn keeps the shape's alpha and replaces its colour.
QPixmap tint(QPixmap pixmap, const QColor& colour) {
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

void drawNumberedCircle(QPainter& painter, const QRectF& square, int number, const QColor& colour) {
    const qreal side = square.width();
    QPen pen(colour, std::max<qreal>(1.0, side * 0.08));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The inset is half the pen plus a small margin, so the outline stays inside: a side of 24
    // gives a pen of 1.92 and an inset of 1.92.
    const qreal inset = pen.widthF() / 2 + side * 0.04;
    painter.drawEllipse(square.adjusted(inset, inset, -inset, -inset));
    QFont font = painter.font();
    font.setPixelSize(std::max(1, qRound(side * 0.58)));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.drawText(square, Qt::AlignCenter, QString::number(number));
}

// A circle with a cross: filled with the cross cut out, or outlined around the cross.
void drawCrossedCircle(QPainter& painter, const QRectF& square, bool filled, const QColor& colour) {
    const qreal s = square.width();
    const qreal line = std::max<qreal>(1.0, s * 0.09);
    const QRectF circle = square.adjusted(s * 0.06, s * 0.06, -s * 0.06, -s * 0.06);
    const QPointF centre = circle.center();
    const qreal arm = s * 0.17;
    QPainterPath cross;
    cross.moveTo(centre + QPointF(-arm, -arm));
    cross.lineTo(centre + QPointF(arm, arm));
    cross.moveTo(centre + QPointF(arm, -arm));
    cross.lineTo(centre + QPointF(-arm, arm));
    QPen pen(colour, line, Qt::SolidLine, Qt::RoundCap);
    if (filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(circle);
        // Clear erases pixels down to transparent, so the background shows through the cross. This
        // works because the target is a separate pixmap; directly on a widget it would wipe out
        // what is already there.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        pen.setWidthF(line * 1.2);
        painter.strokePath(cross, pen);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Moving in by half a line keeps the outer edge of the stroke on the same circle that the
    // filled form covers.
    painter.drawEllipse(circle.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    painter.strokePath(cross, pen);
}

// A menu bar above a window with an arrow pointing down into it.
void drawMenuBarArrow(QPainter& painter, const QRectF& square, const QColor& colour) {
    // All measures scale with the side. For 100 the frame spans 14 to 86 vertically, the bar ends
    // at 31, and the arrow runs from 42 to 74, clear of both.
    const qreal s = square.width();
    const qreal line = std::max<qreal>(1.0, s * 0.055);
    QPen pen(colour, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF frame(square.x() + s * 0.06, square.y() + s * 0.14, s * 0.88, s * 0.72);
    painter.drawRoundedRect(frame, s * 0.1, s * 0.1);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(frame.x(), frame.y(), frame.width(), s * 0.17), s * 0.1, s * 0.1);
    painter.fillPath(bar, colour);
    const qreal cx = frame.center().x();
    const qreal top = frame.y() + s * 0.28;
    const qreal bottom = frame.bottom() - s * 0.12;
    painter.drawLine(QPointF(cx, top), QPointF(cx, bottom));
    painter.drawPolyline(QPolygonF{QPointF(cx - s * 0.14, bottom - s * 0.14), QPointF(cx, bottom),
                                   QPointF(cx + s * 0.14, bottom - s * 0.14)});
}

// The largest centred square: a 30 × 20 target gives a side of 20, starting 5 from the left.
QRectF fittedSquare(const QRectF& target) {
    const qreal side = std::min(target.width(), target.height());
    return {target.center().x() - side / 2, target.center().y() - side / 2, side, side};
}

}  // namespace

// Null has two meanings here, an unknown symbol or one drawn in code; known() tells them apart.
std::optional<QString> themeName(std::string_view symbol) {
    const Mapping* mapping = find(symbol);
    if (!mapping || !mapping->theme) return std::nullopt;
    return QString::fromLatin1(mapping->theme);
}

bool known(std::string_view symbol) { return find(symbol) != nullptr; }

QPixmap pixmap(std::string_view symbol, int side, const QColor& colour, qreal devicePixelRatio) {
    // Rows repaint the same few symbols constantly; rasterising SVG each time would not do,
    // and neither would formatting a text key for every look-up.
    static QHash<PixmapKey, QPixmap> cache;
    const PixmapKey key{std::string(symbol), side, colour.rgba(), devicePixelRatio};
    if (auto found = cache.constFind(key); found != cache.constEnd()) return *found;

    const int pixels = pixelsFor(side, devicePixelRatio);
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    if (auto name = themeName(symbol)) {
        const QPixmap drawn = themeDrawing(*name, pixels);
        // When the theme has no drawing, the result stays transparent, and that blank is cached as
        // well.
        if (!drawn.isNull()) result = tint(drawn, colour);
    } else {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRectF square(0, 0, pixels, pixels);
        if (symbol == "xmark.circle.fill" || symbol == "xmark.circle") {
            drawCrossedCircle(painter, square, symbol == "xmark.circle.fill", colour);
        } else if (symbol == "menubar.arrow.down.rectangle") {
            drawMenuBarArrow(painter, square, colour);
        } else if (symbol.size() == 8 && symbol.substr(1) == ".circle") {
            // The digit comes from the first character: '2' - '0' is 2.
            drawNumberedCircle(painter, square, symbol[0] - '0', colour);
        }
    }
    // Marks the picture with its ratio so that it is drawn at its logical size: 18 pixels at ratio
    // 1.5 cover 12 units.
    result.setDevicePixelRatio(devicePixelRatio);
    if (cache.size() > 512) cache.clear();
    cache.insert(key, result);
    return result;
}

// Fills the untinted cache ahead of time, so the first paint in any colour only has to tint.
// Symbols drawn in code have nothing to load and are skipped.
void prepare(std::string_view symbol, int side, qreal devicePixelRatio) {
    if (auto name = themeName(symbol)) {
        (void)themeDrawing(*name, pixelsFor(side, devicePixelRatio));
    }
}

void paint(QPainter& painter, const QRectF& target, std::string_view symbol, const QColor& colour) {
    const QRectF square = fittedSquare(target);
    // The ratio of the device being painted on keeps pictures sharp on dense screens; a painter
    // without a device falls back to 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap picture = pixmap(symbol, qRound(square.width()), colour, ratio);
    painter.drawPixmap(square.topLeft(), picture);
}

}  // namespace velomar::Symbols
