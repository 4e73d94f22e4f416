#include "desktop/MarkPainter.h"

#include <QPainterPath>

#include <algorithm>

namespace velomar::desktop {

// A stand-in until the application's artwork lands; then this body becomes
// `VelomarArtwork::draw(painter, rect, appIcon, templateTint);`.
void paintVelomarMark(QPainter& painter, const QRectF& rect, bool appIcon,
                      const QColor& templateTint) {
    const double s = std::min(rect.width(), rect.height());
    const QRectF square(rect.center().x() - s / 2, rect.center().y() - s / 2, s, s);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (appIcon) {
        painter.setBrush(QColor::fromRgbF(0.96f, 0.97f, 0.93f));
        const double inset = 0.055 * s;
        painter.drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), 0.2 * s, 0.2 * s);
    }
    // The mark is 540 : 790, centred, 0.73 of the square high on the icon and 0.98 in
    // the menu bar.
    const double h = (appIcon ? 0.73 : 0.98) * s;
    const double w = h * 540.0 / 790.0;
    const QRectF box(square.center().x() - w / 2, square.center().y() - h / 2, w, h);
    QPainterPath v;
    v.moveTo(box.left(), box.top() + 0.18 * h);
    v.lineTo(box.left() + 0.30 * w, box.top() + 0.18 * h);
    v.lineTo(box.center().x(), box.top() + 0.70 * h);
    v.lineTo(box.right() - 0.30 * w, box.top() + 0.18 * h);
    v.lineTo(box.right(), box.top() + 0.18 * h);
    v.lineTo(box.center().x() + 0.12 * w, box.bottom() - 0.06 * h);
    v.lineTo(box.center().x() - 0.12 * w, box.bottom() - 0.06 * h);
    v.closeSubpath();
    painter.setBrush(appIcon ? QColor(0x1c, 0x1c, 0x1e) : templateTint);
    painter.drawPath(v);
    painter.drawEllipse(QPointF(box.center().x(), box.top() + 0.07 * h), 0.09 * w, 0.09 * w);
    painter.restore();
}

}  // namespace velomar::desktop
