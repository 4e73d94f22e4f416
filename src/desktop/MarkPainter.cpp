#include "desktop/MarkPainter.h"

#include <QPainterPath>

#include <algorithm>

namespace velomar::desktop {

// A stand-in until the application's artwork lands; then this body becomes
// `VelomarArtwork::draw(painter, rect, false, tint);`.
void paintVelomarMark(QPainter& painter, const QRectF& rect, const QColor& tint) {
    // The mark is 540 : 790, drawn 0.98 of the square high and centred.
    const double h = 0.98 * std::min(rect.width(), rect.height());
    const double w = h * 540.0 / 790.0;
    const QRectF box(rect.center().x() - w / 2, rect.center().y() - h / 2, w, h);
    QPainterPath v;
    v.moveTo(box.left(), box.top() + 0.18 * h);
    v.lineTo(box.left() + 0.30 * w, box.top() + 0.18 * h);
    v.lineTo(box.center().x(), box.top() + 0.70 * h);
    v.lineTo(box.right() - 0.30 * w, box.top() + 0.18 * h);
    v.lineTo(box.right(), box.top() + 0.18 * h);
    v.lineTo(box.center().x() + 0.12 * w, box.bottom() - 0.06 * h);
    v.lineTo(box.center().x() - 0.12 * w, box.bottom() - 0.06 * h);
    v.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawPath(v);
    painter.drawEllipse(QPointF(box.center().x(), box.top() + 0.07 * h), 0.09 * w, 0.09 * w);
    painter.restore();
}

}  // namespace velomar::desktop
