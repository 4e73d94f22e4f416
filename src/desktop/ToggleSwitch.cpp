/*
 * A checkable button painted as a pill-shaped track with a round knob, its colour and knob
 * position read from isChecked() at each paint.
 */
#include "desktop/ToggleSwitch.h"

#include <QPainter>

namespace velomar::desktop {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize ToggleSwitch::sizeHint() const { return {38, 22}; }

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? QColor(0x0a, 0x84, 0xff) : QColor(0x8e, 0x8e, 0x93, 0x90));
    p.drawRoundedRect(track, radius, radius);
    // The knob keeps 2 pixels from the track's edges. At 38 × 22 the track is 36 × 20 from (1, 1),
    // the knob 16 wide, and x is 3 when off, 37 - 2 - 16 = 19 when on.
    const double knob = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track, radius, radius);
    }
}

}  // namespace velomar::desktop
