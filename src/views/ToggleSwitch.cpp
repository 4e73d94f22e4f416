#include "views/ToggleSwitch.h"

#include "views/FocusRing.h"
#include "views/PanelColors.h"

#include <QPainter>

namespace velomar {

ToggleSwitch::ToggleSwitch(QWidget* parent) : ModelToggle(QAccessible::CheckBox, parent) {
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PanelColors colours = PanelColors::from(palette());
    const QRectF track = QRectF(rect()).adjusted(2, 2, -2, -2);
    QColor fill = isChecked() ? colours.teal : colours.quaternaryFill;
    if (!isChecked()) fill.setAlphaF(std::min(1.0f, fill.alphaF() * 2.5f));
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    painter.setOpacity(1.0);
    if (hasFocus()) FocusRing::paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1), colours, 10);
}

}  // namespace velomar
