/*
 * Strokes a mostly opaque rounded outline and leaves the painter's state as it was.
 */
#include "views/FocusRing.h"

#include <QPainter>

namespace velomar::FocusRing {

void paint(QPainter& painter, const QRectF& around, const PanelColors& colours, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = colours.teal;
    ring.setAlphaF(0.85f);
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so half its width falls outside `around`.
    painter.drawRoundedRect(around, radius, radius);
    painter.restore();
}

}  // namespace velomar::FocusRing
