/*
 * Draws a turning arc whose position comes from the clock instead of a counter. A timer asks for
 * repaints while the widget is shown, and each repaint reads the phase anew, so a late tick skips
 * ahead rather than slowing the turn.
 */
#include "views/Spinner.h"

#include "views/PanelColors.h"

#include <QDateTime>
#include <QPainter>
#include <QTimerEvent>

namespace velomar {

Spinner::Spinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(16, 16);
}

void Spinner::paint(QPainter& painter, const QRectF& target, qreal phase, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(target.width(), target.height());
    const qreal line = std::max<qreal>(1.5, side / 8);
    // The square shrinks by one line width to keep the stroke inside the target: a side of 16
    // gives a line of 2 and a square of 14.
    const QRectF square(target.center().x() - side / 2 + line / 2,
                        target.center().y() - side / 2 + line / 2, side - line, side - line);
    QColor track = colour;
    track.setAlphaF(track.alphaF() * 0.25f);
    painter.setPen(QPen(track, line));
    painter.drawEllipse(square);
    painter.setPen(QPen(colour, line, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. Phase
    // 0 starts at the top; phase 0.25 gives -1440 + 1440 = 0, a quarter turn clockwise.
    const int start = qRound(-phase * 360 * 16) + 90 * 16;
    painter.drawArc(square, start, 100 * 16);
    painter.restore();
}

// One turn takes a second: 250 ms into it the phase is 0.25.
qreal Spinner::currentPhase() { return (QDateTime::currentMSecsSinceEpoch() % 1000) / 1000.0; }

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), currentPhase(), PanelColors::from(palette()).secondary);
}

void Spinner::showEvent(QShowEvent*) { timer_.start(50, this); }
void Spinner::hideEvent(QHideEvent*) { timer_.stop(); }

void Spinner::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timer_.timerId()) update();
}

}  // namespace velomar
