#pragma once

#include <QColor>
#include <QPen>
#include <QRectF>
#include <QSize>

class QPainter;

// An on/off switch as the Mac draws one: a pill with a white knob at the end the switch
// is set to. The panel's switch and the simulated System Settings' switch differ in
// colours, focus ring and behaviour, and share this shape.
namespace velomar::SwitchPainter {

// The switch with the margin around its track, in points.
inline constexpr QSize size{38, 22};

// Paints the pill `track` in `trackColour` and the knob inside it, 2 points from the
// pill's end: the right one when `on`.
void paint(QPainter& painter, const QRectF& track, bool on, const QColor& trackColour,
           const QPen& knobOutline = QPen(Qt::NoPen));

}  // namespace velomar::SwitchPainter
