#include "views/ItemIconCache.h"

#include "artwork/IconThemeWatcher.h"
#include "artwork/IconThemes.h"
#include "views/Symbols.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdint>
#include <cstring>
#include <utility>

namespace velomar {
namespace {

QString keyOf(const Image& image) {
    const QString name = QString::fromStdString(image.name);
    if (image.themePath.empty()) return name;
    return QString::fromStdString(image.themePath) + QLatin1Char('\n') + name;
}

// An icon named by a tray item that brings its own folder of icons: the folder itself,
// then any size folder below it (an icon theme's layout), largest picture last.
QIcon iconInFolder(const QString& folder, const QString& name) {
    QIcon icon;
    const QStringList patterns{name + QStringLiteral(".png"), name + QStringLiteral(".svg"),
                               name + QStringLiteral(".xpm")};
    QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    // A hostile folder could be vast: a bounded look is enough to find an icon.
    for (int seen = 0; it.hasNext() && seen < 64; ++seen) icon.addFile(it.next());
    return icon;
}

QIcon lookUp(const Image& image) {
    const QString name = QString::fromStdString(image.name);
    if (QFileInfo(name).isAbsolute() || name.contains(QLatin1Char('/'))) {
        return QFileInfo::exists(name) ? QIcon(name) : QIcon();
    }
    QIcon icon;
    if (!image.themePath.empty())
        icon = iconInFolder(QString::fromStdString(image.themePath), name);
    // An application's own icon comes from the desktop's theme first.
    prepareIconThemes();
    if (icon.isNull()) icon = QIcon::fromTheme(name);
    if (icon.isNull()) icon = Symbols::adwaitaIcon(name);
    return icon;
}

QIcon iconFromPixels(const ImagePixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.argb.size() != static_cast<std::size_t>(pixels.width) * pixels.height)
        return {};
    QImage image(pixels.width, pixels.height, QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height; ++y) {
        std::memcpy(image.scanLine(y),
                    pixels.argb.data() + static_cast<std::size_t>(y) * pixels.width,
                    static_cast<std::size_t>(pixels.width) * sizeof(std::uint32_t));
    }
    return QIcon(QPixmap::fromImage(std::move(image)));
}

}  // namespace

ItemIconCache::ItemIconCache(QObject* parent) : QObject(parent) {}

ItemIconCache::~ItemIconCache() = default;

bool ItemIconCache::paint(QPainter& painter, const QRectF& target, const Image& image) {
    const QRect rect = target.toAlignedRect();
    const auto paintPixels = [&] {
        if (!image.pixels) return false;
        // Pixels are drawn as they are; each listed item keeps its own shared copy.
        const QIcon icon = iconFromPixels(*image.pixels);
        if (icon.isNull()) return false;
        icon.paint(&painter, rect, Qt::AlignCenter);
        return true;
    };
    if (image.name.empty()) return paintPixels();

    const QString key = keyOf(image);
    auto found = icons_.find(key);
    if (found == icons_.end()) {
        QIcon icon = lookUp(image);
        // A file seen before it is fully written draws nothing: a miss, looked for again.
        if (!icon.isNull() && !rect.isEmpty() && icon.pixmap(rect.size()).isNull()) icon = {};
        if (icon.isNull()) watchThemes();
        found = icons_.insert(key, icon);
    }
    // A name nothing knows (or no longer knows), with pixels to fall back on.
    if (found->isNull()) return paintPixels();
    found->paint(&painter, rect, Qt::AlignCenter);
    return true;
}

void ItemIconCache::forgetMisses() {
    bool forgot = false;
    for (auto it = icons_.begin(); it != icons_.end();) {
        if (it->isNull()) {
            it = icons_.erase(it);
            forgot = true;
        } else {
            ++it;
        }
    }
    if (!forgot) return;
    // Qt keeps its own failed lookups; they go too.
    rereadIconThemes();
    emit changed();
}

void ItemIconCache::forget(const Image& image) {
    const auto found = icons_.find(keyOf(image));
    if (found == icons_.end()) return;
    const bool missed = found->isNull();
    icons_.erase(found);
    if (missed) rereadIconThemes();
    emit changed();
}

void ItemIconCache::watchThemes() {
    if (watchRequested_) return;
    watchRequested_ = true;
    // Listing and watching the folders waits for the next turn of the event loop, so that
    // the panel's first paint takes no longer than it did.
    QMetaObject::invokeMethod(
        this,
        [this] {
            auto* watcher = new IconThemeWatcher(this);
            connect(watcher, &IconThemeWatcher::changed, this, &ItemIconCache::forgetMisses);
        },
        Qt::QueuedConnection);
}

}  // namespace velomar
