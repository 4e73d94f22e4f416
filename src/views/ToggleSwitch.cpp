/*
 * Paints an on/off switch at one fixed size from the checked, enabled and focus state that its
 * base class holds.
 */
#include "views/ToggleSwitch.h"

#include "artwork/SwitchPainter.h"
#include "views/FocusRing.h"
#include "views/PanelColors.h"

#include <QPainter>

#include <algorithm>

namespace velomar {

ToggleSwitch::ToggleSwitch(QWidget* parent) : ModelToggle(QAccessible::CheckBox, parent) {
    setFixedSize(sizeHint());
}

QSize ToggleSwitch::sizeHint() const { return SwitchPainter::size; }

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PanelColors colours = PanelColors::from(palette());
    QColor fill = isChecked() ? colours.teal : colours.quaternaryFill;
    // The off fill gets 2.5 times its alpha, capped at opaque: 0.1 becomes 0.25, 0.5 stops at 1.
    if (!isChecked()) fill.setAlphaF(std::min(1.0f, fill.alphaF() * 2.5f));
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    SwitchPainter::paint(painter, QRectF(rect()).adjusted(2, 2, -2, -2), isChecked(), fill,
                         QPen(QColor(0, 0, 0, 40), 0.5));
    // Dimming is for the switch alone; the ring is painted at full strength.
    painter.setOpacity(1.0);
    if (hasFocus()) FocusRing::paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1), colours, 10);
}

}  // namespace velomar
