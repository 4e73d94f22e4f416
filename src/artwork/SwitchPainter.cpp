/*
 * Draws the pill and then the knob over it, leaving the painter's state as it was.
 */
#include "artwork/SwitchPainter.h"

#include <QPainter>

namespace velomar::SwitchPainter {

void paint(QPainter& painter, const QRectF& track, bool on, const QColor& trackColour,
           const QPen& knobOutline) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColour);
    painter.drawRoundedRect(track, radius, radius);
    const qreal knob = track.height() - 4;
    // A track 34 wide and 18 high, starting at 0, has its 14-wide knob at x 18 when on and 2 when
    // off.
    const qreal x = on ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(knobOutline);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    painter.restore();
}

}  // namespace velomar::SwitchPainter
