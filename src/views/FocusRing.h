#pragma once

#include "views/PanelColors.h"

#include <QRectF>

class QPainter;

namespace velomar::FocusRing {

// The keyboard focus ring around a control, in the accent colour.
void paint(QPainter& painter, const QRectF& around, const PanelColors& colours, qreal radius);

}  // namespace velomar::FocusRing
