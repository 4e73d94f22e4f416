/*
 * Paints a small filled circle in the colour that its role has in the current palette; setting the
 * same role again causes no repaint.
 */
#include "views/StatusDot.h"

#include <QPainter>

namespace velomar {

StatusDot::StatusDot(QWidget* parent) : QWidget(parent) { setFixedSize(6, 6); }

void StatusDot::setRole(ColourRole role) {
    if (role == role_) return;
    role_ = role;
    update();
}

void StatusDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PanelColors::from(palette()).role(role_));
    painter.drawEllipse(QRectF(rect()));
}

}  // namespace velomar
