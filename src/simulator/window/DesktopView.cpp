/*
 * Paints a snapshot of the simulated desktop and turns mouse and tool tip events into calls on
 * that desktop. refresh() replaces the snapshot and the mapping together; painting, hit tests and
 * the menu's rectangles all read these two, so what is drawn and what is clicked agree. Input that
 * changes the desktop is therefore followed by refresh(), after which pointers into the earlier
 * snapshot must not be used. Layout sizes are held in points and multiplied by the scale when
 * drawn.
 */
#include "simulator/window/DesktopView.h"

#include "artwork/IconThemes.h"

#include "simulator/SimDesktop.h"
#include "simulator/window/DesktopAccessibility.h"
#include "simulator/window/MarkPainter.h"

#include <QHelpEvent>
#include <QIcon>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace velomar::sim {

namespace {

constexpr double menuEntryHeight = 22;  // points
constexpr double menuPadding = 5;
constexpr double menuTextInset = 14;
constexpr double iconSize = 16;
constexpr double markSize = 20;

// The symbolic (one-colour) variant first: the menu bar shows template images.
QIcon themeIcon(const std::string& name) {
    prepareIconThemes();
    const QString n = QString::fromStdString(name);
    QIcon icon = QIcon::fromTheme(n + QStringLiteral("-symbolic"));
    if (icon.isNull()) icon = QIcon::fromTheme(n);
    return icon;
}

QPixmap tinted(const QIcon& icon, QSize size, qreal ratio, const QColor& tint) {
    QPixmap pixmap = icon.pixmap(size, ratio);
    QPainter p(&pixmap);
    // SourceIn keeps the icon's shape and replaces its colours: each pixel takes the tint,
    // weighted by the alpha the icon had there.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pixmap.rect(), tint);
    return pixmap;
}

bool commandHeld(Qt::KeyboardModifiers modifiers) {
    // On macOS, Qt reports the Command key as ControlModifier and the Control key as MetaModifier.
    return (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
}

const char* const menuTitles[] = {"Finder", "File", "Edit", "View", "Go", "Window", "Help"};

}  // namespace

DesktopView::DesktopView(sim::SimDesktop& desktop, QWidget* parent)
    : QWidget(parent), desktop_(desktop) {
    // Before anything asks for the view's accessible interface (setting its name does).
    installDesktopAccessibility();
    setObjectName(QStringLiteral("desktopView"));
    setAccessibleName(QStringLiteral("Simulated desktop"));
    // Without tracking, move events arrive only while a button is held, which is all a drag needs.
    setMouseTracking(false);
    // Gives the view its first snapshot and its fixed size before anything is painted.
    refresh();
}

QColor DesktopView::barTextColor() { return QColor(255, 255, 255, 235); }

QLinearGradient DesktopView::wallpaper(const QRectF& area, int index) {
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    if (index == 0) {
        gradient.setColorAt(0, QColor(0x1d, 0x3b, 0x6e));
        gradient.setColorAt(0.55, QColor(0x5b, 0x3f, 0x8c));
        gradient.setColorAt(1, QColor(0xc2, 0x6a, 0x6e));
    } else {
        gradient.setColorAt(0, QColor(0x13, 0x4e, 0x5e));
        gradient.setColorAt(1, QColor(0x71, 0xb2, 0x80));
    }
    return gradient;
}

void DesktopView::refresh() {
    snapshot_ = DesktopSnapshot::read(desktop_);
    const DesktopMapping next(snapshot_.bounds(), scale_);
    // Compared before mapping_ is replaced. The mapping is taken over even when the size is equal,
    // as the bounds may have moved, but the layout is disturbed only by a new size.
    const bool resized = next.viewSize() != mapping_.viewSize();
    mapping_ = next;
    if (resized) {
        setFixedSize(mapping_.viewSize().toSize());
        updateGeometry();
    }
    update();
    // Emitted last, so that listeners find the new snapshot and mapping in place.
    emit refreshed();
}

void DesktopView::press(WindowID window) {
    if (const auto* item = snapshot_.item(window)) {
        click(*item);
        refresh();
    }
}

bool DesktopView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const auto* item = snapshot_.itemAt(mapping_.toDesktop(help->pos()));
    // Nothing to show here: a tip still open from another icon is hidden, and the event counts as
    // handled.
    if (item == nullptr || item->toolTip.empty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The rectangle is the icon's, in view pixels; Qt hides the tip once the pointer leaves it.
    QToolTip::showText(help->globalPos(), QString::fromStdString(item->toolTip), this,
                       mapping_.toView(item->window.frame).toAlignedRect());
    return true;
}

void DesktopView::setScale(double scale) {
    // scale_ and the mapping's scale must agree, since painting uses both; refresh() builds the
    // new mapping from scale_.
    scale_ = scale;
    refresh();
}

QSize DesktopView::sizeHint() const { return mapping_.viewSize().toSize(); }

QFont DesktopView::barFont() const {
    QFont f = font();
    // 13 points, rounded to whole pixels: a scale of 0.5 gives 7. The lower limit of 1 is there
    // because Qt rejects a pixel size of 0.
    f.setPixelSize(std::max(1, static_cast<int>(13 * scale_ + 0.5)));
    return f;
}

// --- Painting ---------------------------------------------------------------------

void DesktopView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Fills what no screen covers, such as the gap below the shorter of two screens.
    p.fillRect(rect(), QColor(0x1c, 0x1c, 0x1e));
    for (std::size_t i = 0; i < snapshot_.screens.size(); ++i) {
        paintScreen(p, snapshot_.screens[i], static_cast<int>(i));
    }

    // Status windows show only where a screen is; the housing covers what is under it.
    QPainterPath visible;
    for (const Rect& s : snapshot_.screens) visible.addRect(mapping_.toView(s));
    // The clip to the screens ends at the matching restore(), so the menu is painted without it.
    p.save();
    p.setClipPath(visible);
    for (const auto& item : snapshot_.items) {
        // Lifted icons are left for the second pass, which runs after the housings and so paints
        // over them.
        if (!item.window.lifted && snapshot_.onSomeScreen(item.window.frame)) paintItem(p, item);
    }
    for (const Rect& h : snapshot_.housings) {
        const QRectF r = mapping_.toView(h);
        const double radius = 9 * scale_;
        // Square corners at the top, two curves of the given radius at the bottom.
        QPainterPath housing;
        housing.moveTo(r.topLeft());
        housing.lineTo(r.topRight());
        housing.lineTo(r.right(), r.bottom() - radius);
        housing.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
        housing.lineTo(r.left() + radius, r.bottom());
        housing.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
        housing.closeSubpath();
        p.fillPath(housing, Qt::black);
    }
    // A lifted icon floats above everything, following the pointer.
    for (const auto& item : snapshot_.items) {
        if (item.window.lifted) {
            p.fillRect(mapping_.toView(item.window.frame), QColor(255, 255, 255, 40));
            paintItem(p, item);
        }
    }
    p.restore();
    paintMenu(p);
}

void DesktopView::paintScreen(QPainter& p, const Rect& screen, int index) const {
    const QRectF r = mapping_.toView(screen);
    p.fillRect(r, wallpaper(r, index));

    const double height = snapshot_.menuBarHeights[static_cast<std::size_t>(index)];
    const QRectF bar(r.left(), r.top(), r.width(), height * mapping_.scale());
    p.fillRect(bar, QColor(0, 0, 0, 70));
    p.setFont(barFont());
    p.setPen(barTextColor());
    double x = bar.left() + 20 * scale_;
    for (const char* title : menuTitles) {
        QFont f = barFont();
        // Compares pointers, not text: title is a copy of the array's own element, so just the
        // first entry is bold.
        f.setBold(title == menuTitles[0]);
        p.setFont(f);
        const QString text = QString::fromUtf8(title);
        const double w = QFontMetricsF(f).horizontalAdvance(text);
        p.drawText(QRectF(x, bar.top(), w + 1, bar.height()), Qt::AlignVCenter, text);
        // The next title starts 20 points after this one ends: at scale 1, a first title 40 wide
        // runs from 20 to 60 and the second begins at 80.
        x += w + 20 * scale_;
    }
}

void DesktopView::paintItem(QPainter& p, const sim::StatusWindowContent& item) const {
    const QRectF frame = mapping_.toView(item.window.frame);
    const QColor tint = barTextColor();
    if (showsVelomarMark(item)) {
        // The mark shrinks to a narrow frame: at scale 1 it is 20 pixels wide, but 18 in a frame
        // of 18 × 24.
        const double side = std::min({markSize * scale_, frame.width(), frame.height()});
        paintVelomarMark(
            p, QRectF(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side),
            false, tint);
        return;
    }
    // A title wins over an icon. prepareItemIcons() repeats these conditions, so a change here
    // belongs there too.
    if (!item.title.empty()) {
        p.setFont(barFont());
        p.setPen(tint);
        p.drawText(frame, Qt::AlignCenter, QString::fromStdString(item.title));
        return;
    }
    if (item.window.own || !item.icon) return;  // the separator: empty bar
    const QPixmap icon = itemIcon(*item.icon);
    if (icon.isNull()) return;
    // QIcon may return a pixmap smaller than asked for, so centring goes by the size it really
    // has, in logical pixels.
    const QSizeF size = icon.deviceIndependentSize();
    p.drawPixmap(
        QPointF(frame.center().x() - size.width() / 2.0, frame.center().y() - size.height() / 2.0),
        icon);
}

QPixmap DesktopView::itemIcon(const std::string& name) const {
    const double side = iconSize * scale_;
    const QSize size(std::max(1, static_cast<int>(side + 0.5)),
                     std::max(1, static_cast<int>(side + 0.5)));
    const qreal ratio = devicePixelRatioF();
    // Width stands for both sides, as the icon is square. The ratio is part of the key so that a
    // display of another density gets its own drawing.
    const QString key =
        QStringLiteral("%1/%2/%3").arg(QString::fromStdString(name)).arg(size.width()).arg(ratio);
    if (auto found = itemIcons_.constFind(key); found != itemIcons_.constEnd()) return *found;
    const QIcon icon = themeIcon(name);
    // A missing icon is stored as a null pixmap, so the themes are not searched again at each
    // paint.
    const QPixmap drawn = icon.isNull() ? QPixmap() : tinted(icon, size, ratio, barTextColor());
    // Scales come and go; the icons of one of each are what is kept.
    if (itemIcons_.size() > 256) itemIcons_.clear();
    itemIcons_.insert(key, drawn);
    return drawn;
}

void DesktopView::prepareItemIcons() {
    for (const auto& item : snapshot_.items) {
        // Called for its effect on the cache alone. The keys depend on scale and pixel ratio, so
        // this helps only if it runs after both are settled.
        if (!item.window.own && item.icon && item.title.empty()) (void)itemIcon(*item.icon);
    }
}

QRectF DesktopView::menuRect() const {
    if (!snapshot_.menu) return {};
    const auto* item = snapshot_.item(snapshot_.menu->window);
    // The menu hangs from its item; when that is no longer in the snapshot, the empty rectangle
    // keeps the menu from being painted or hit.
    if (item == nullptr) return {};
    const QFontMetricsF metrics(barFont());
    double textWidth = 0;
    for (const auto& e : snapshot_.menu->entries) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(QString::fromStdString(e)));
    }
    // At scale 1, text 100 wide needs 128 and gets the minimum of 160; text 200 wide gets 228.
    // Three entries make a height of 10 + 66 = 76.
    const double width = std::max(160 * scale_, textWidth + 2 * menuTextInset * scale_);
    const double height =
        (2 * menuPadding + menuEntryHeight * static_cast<double>(snapshot_.menu->entries.size())) *
        scale_;
    const QRectF frame = mapping_.toView(item->window.frame);
    QRectF menu(frame.left(), frame.bottom() + 1 * scale_, width, height);
    // Kept on the screen the item is on, as a real menu is.
    for (const Rect& s : snapshot_.screens) {
        const QRectF screen = mapping_.toView(s);
        if (screen.intersects(frame)) {
            // With the screen ending at 1512, a menu from 1400 to 1628 moves to 1280 to 1508. The
            // left edge is checked last, so it wins when the menu is wider than the screen.
            if (menu.right() > screen.right()) menu.moveRight(screen.right() - 4 * scale_);
            if (menu.left() < screen.left()) menu.moveLeft(screen.left() + 4 * scale_);
        }
    }
    return menu;
}

QRectF DesktopView::menuEntryRect(int index) const {
    const QRectF menu = menuRect();
    if (menu.isEmpty()) return {};
    // Entries lie directly below one another inside the padding: at scale 1, index 2 starts 5 + 44
    // = 49 pixels below the menu's top. The index is not checked against the number of entries.
    return {menu.left() + menuPadding * scale_,
            menu.top() + (menuPadding + menuEntryHeight * index) * scale_,
            menu.width() - 2 * menuPadding * scale_, menuEntryHeight * scale_};
}

void DesktopView::paintMenu(QPainter& p) const {
    const QRectF menu = menuRect();
    if (menu.isEmpty()) return;
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(QColor(0x2c, 0x2c, 0x2e, 245));
    p.drawRoundedRect(menu, 6 * scale_, 6 * scale_);
    p.setFont(barFont());
    p.setPen(QColor(255, 255, 255, 230));
    for (std::size_t i = 0; i < snapshot_.menu->entries.size(); ++i) {
        const QRectF entry = menuEntryRect(static_cast<int>(i));
        // The entry is already 5 points in from the menu's edge, so 9 more bring the text to its
        // inset of 14.
        p.drawText(entry.adjusted((menuTextInset - menuPadding) * scale_, 0, 0, 0),
                   Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromStdString(snapshot_.menu->entries[i]));
    }
    p.restore();
}

// --- Mouse --------------------------------------------------------------------------

std::optional<int> DesktopView::menuEntryAt(QPointF position) const {
    if (!snapshot_.menu) return std::nullopt;
    for (std::size_t i = 0; i < snapshot_.menu->entries.size(); ++i) {
        // QRectF counts its edges as inside, so on the line between two entries the upper one is
        // chosen.
        if (menuEntryRect(static_cast<int>(i)).contains(position)) return static_cast<int>(i);
    }
    return std::nullopt;
}

void DesktopView::chooseMenuEntry(int index) {
    // Needs an open menu and an index from menuEntryAt(). The copy keeps the entries and the pid
    // at hand once the menu is closed.
    const sim::OpenMenu menu = *snapshot_.menu;
    desktop_.closeMenu();
    // Choosing any other entry just closes the menu.
    if (menu.entries[static_cast<std::size_t>(index)].starts_with("Quit ")) desktop_.quit(menu.pid);
}

void DesktopView::click(const sim::StatusWindowContent& item) {
    if (!item.window.own) {
        desktop_.openMenuOf(item.window.appPid, item.window.index);
        return;
    }
    // Own items are clicked by their position in this list, so the window's id is looked up first;
    // an id not in the list clicks nothing.
    const auto own = desktop_.ownStatusWindows();
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (own[i].id == item.window.id) desktop_.clickOwnStatusItem(i);
    }
}

void DesktopView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF position = event->position();
    const Point at = mapping_.toDesktop(position);
    if (snapshot_.menu) {
        // The open menu is tested before the icons, as it is painted on top of them.
        if (const auto entry = menuEntryAt(position)) {
            chooseMenuEntry(*entry);
            refresh();
            return;
        }
        if (menuRect().contains(position)) return;  // the menu's padding
        // A click elsewhere closes the menu; on another icon it opens that one's.
        const WindowID open = snapshot_.menu->window;
        desktop_.closeMenu();
        const auto* hit = snapshot_.itemAt(at);
        // A click on the icon whose menu was open only closes it, instead of opening it again.
        // Another icon falls through to the ordinary click below.
        if (hit == nullptr || hit->window.id == open) {
            refresh();
            return;
        }
    }
    const auto* hit = snapshot_.itemAt(at);
    if (hit == nullptr) return;
    if (commandHeld(event->modifiers())) {
        // Set only by a Command press on an icon. The move and release handlers do nothing without
        // it, so a plain click sends the desktop no mouse events of a drag.
        dragging_ = true;
        desktop_.userMouseDown(at, event_flag::command);
    } else {
        click(*hit);
    }
    refresh();
}

void DesktopView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    desktop_.userMouseDragged(mapping_.toDesktop(event->position()));
    refresh();
}

void DesktopView::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button during a drag leaves the icon lifted until the left one is
    // released.
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    desktop_.userMouseUp(mapping_.toDesktop(event->position()));
    refresh();
}

}  // namespace velomar::sim
