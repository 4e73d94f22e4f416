/*
 * Paints a checkable button as a switch: QAbstractButton keeps and toggles the checked state, and
 * painting reads it back to choose the colour.
 */
#include "simulator/window/ToggleSwitch.h"

#include "artwork/SwitchPainter.h"

#include <QPainter>

namespace velomar::sim {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize ToggleSwitch::sizeHint() const { return SwitchPainter::size; }

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the focus outline, whose 1.5 pixel pen reaches 0.75 beyond the
    // track.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    SwitchPainter::paint(p, track, isChecked(),
                         isChecked() ? QColor(0x0a, 0x84, 0xff) : QColor(0x8e, 0x8e, 0x93, 0x90));
    if (hasFocus()) {
        const double radius = track.height() / 2;
        p.setPen(QPen(palette().highlight(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track, radius, radius);
    }
}

}  // namespace velomar::sim
