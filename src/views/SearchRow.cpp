/*
 * Paints a rounded, translucent background from the current palette, scaling the fill's existing
 * alpha rather than replacing it: 0.1 would become 0.05.
 */
#include "views/SearchRow.h"

#include "views/PanelColors.h"

#include <QPainter>

namespace velomar {

void SearchRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = PanelColors::from(palette()).quaternaryFill;
    fill.setAlphaF(fill.alphaF() * 0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

}  // namespace velomar
