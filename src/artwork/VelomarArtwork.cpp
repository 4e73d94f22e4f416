#include "artwork/VelomarArtwork.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velomar::VelomarArtwork {
namespace {

const QColor iconBackground = QColor::fromRgbF(0.96f, 0.97f, 0.93f, 1.0f);

// The mark tinted as one colour through its alpha, so the template form reads like text.
QImage tinted(const QImage& picture, const QRect& crop, const QColor& tint) {
    QImage mask = picture.copy(crop).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&mask);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(mask.rect(), tint);
    return mask;
}

// The crop at a pixel size, kept per picture and size: copying and scaling the large
// picture on every paint would cost far more than the drawing itself.
QImage scaledMark(const QImage& picture, const QRect& crop, const QSize& pixels) {
    static QHash<QString, QImage> cache;
    const QString key =
        QStringLiteral("%1/%2x%3").arg(picture.cacheKey()).arg(pixels.width()).arg(pixels.height());
    if (auto found = cache.constFind(key); found != cache.constEnd()) return *found;
    QImage scaled =
        picture.copy(crop).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (cache.size() > 64) cache.clear();
    cache.insert(key, scaled);
    return scaled;
}

// Paints the icon at whatever size and resolution Qt asks for, so it stays crisp.
class ArtworkEngine final : public QIconEngine {
public:
    ArtworkEngine(qreal size, bool appIcon) : size_(size), appIcon_(appIcon) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        QColor tint = QGuiApplication::palette().color(QPalette::WindowText);
        if (auto* widget = dynamic_cast<QWidget*>(painter->device())) {
            tint = widget->palette().color(QPalette::WindowText);
        }
        const qreal side = std::min(rect.width(), rect.height());
        const QRectF square(rect.x() + (rect.width() - side) / 2.0,
                            rect.y() + (rect.height() - side) / 2.0, side, side);
        draw(*painter, square, appIcon_, tint);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // Kept, as Qt keeps the pixmaps of its own icons: every panel draws the same one.
        const QString cacheKey =
            QStringLiteral("%1/%2x%3/%4")
                .arg(key())
                .arg(size.width())
                .arg(size.height())
                .arg(appIcon_ ? 0 : QGuiApplication::palette().color(QPalette::WindowText).rgba());
        QPixmap pixmap;
        if (QPixmapCache::find(cacheKey, &pixmap)) return pixmap;
        pixmap = QPixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(), size), mode, state);
        }
        QPixmapCache::insert(cacheKey, pixmap);
        return pixmap;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        const int side = qRound(size_);
        return {QSize(side, side)};
    }

    QString key() const override {
        return appIcon_ ? QStringLiteral("VelomarIcon") : QStringLiteral("VelomarTemplate");
    }
    QIconEngine* clone() const override { return new ArtworkEngine(size_, appIcon_); }

private:
    qreal size_;
    bool appIcon_;
};

}  // namespace

const QImage& mark() {
    static const QImage picture(QString::fromLatin1(markResource));
    return picture;
}

void draw(QPainter& painter, const QRectF& target, bool appIcon, const QColor& templateTint) {
    draw(painter, target, appIcon, templateTint, mark());
}

void draw(QPainter& painter, const QRectF& target, bool appIcon, const QColor& templateTint,
          const QImage& picture) {
    const qreal s = target.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (appIcon) {
        const qreal inset = 0.055 * s;
        QPainterPath square;
        square.addRoundedRect(target.adjusted(inset, inset, -inset, -inset), 0.2 * s, 0.2 * s);
        painter.fillPath(square, iconBackground);
    }
    if (!picture.isNull()) {
        const qreal h = (appIcon ? 0.73 : 0.98) * s;
        const qreal w = sourceCrop.width() * h / sourceCrop.height();
        const QRectF place(target.x() + (s - w) / 2.0, target.y() + (s - h) / 2.0, w, h);
        // The crop is in the picture's points; a high-resolution picture has more pixels.
        const qreal ratio = picture.devicePixelRatio();
        const QRect crop(qRound(sourceCrop.x() * ratio), qRound(sourceCrop.y() * ratio),
                         qRound(sourceCrop.width() * ratio), qRound(sourceCrop.height() * ratio));
        // Scaled down once with area averaging: a bilinear draw from hundreds of pixels to a few
        // dozen leaves the edges ragged.
        const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const qreal zoom = scale * std::max(std::abs(painter.transform().m11()), 1e-3);
        const QSize pixels(std::max(1, qRound(w * zoom)), std::max(1, qRound(h * zoom)));
        const QImage scaled = scaledMark(picture, crop, pixels);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(1.0);
        if (appIcon) {
            painter.drawImage(place, scaled);
        } else {
            painter.drawImage(place, tinted(scaled, scaled.rect(), templateTint));
        }
    }
    painter.restore();
}

QIcon image(qreal size, bool appIcon) {
    QIcon icon(new ArtworkEngine(size, appIcon));
    icon.setIsMask(!appIcon);
    return icon;
}

bool isTemplate(const QIcon& icon) { return icon.isMask(); }

}  // namespace velomar::VelomarArtwork
