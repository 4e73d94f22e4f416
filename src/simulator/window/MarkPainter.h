#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace velomar::sim {

// Velomar's mark, in the square `rect`: as the status item's template image, in one
// colour (`templateTint`, the bar's text colour), or as the application icon on its
// pale rounded square (`appIcon`).
void paintVelomarMark(QPainter& painter, const QRectF& rect, bool appIcon,
                      const QColor& templateTint);

}  // namespace velomar::sim
