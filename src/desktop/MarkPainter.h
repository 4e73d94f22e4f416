#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace velomar::desktop {

// Velomar's mark as the menu bar shows its template image: one colour, the bar's
// text colour, fitted into `rect`.
void paintVelomarMark(QPainter& painter, const QRectF& rect, const QColor& tint);

}  // namespace velomar::desktop
