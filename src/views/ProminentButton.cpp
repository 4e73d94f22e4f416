/*
 * Draws a filled, rounded push button by hand on top of QAbstractButton, which supplies the
 * clicking, the pressed state and the keyboard handling.
 */
#include "views/ProminentButton.h"

#include "views/FocusRing.h"
#include "views/PanelColors.h"
#include "views/PanelFonts.h"

#include <QPainter>

namespace velomar {

ProminentButton::ProminentButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    setFont(PanelFonts::system(13, QFont::Medium));
}

// The 32 extra pixels leave 16 on either side of the centred text, so a text 80 wide asks for 112
// × 30.
QSize ProminentButton::sizeHint() const {
    return {QFontMetrics(font()).horizontalAdvance(text()) + 32, 30};
}

void ProminentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PanelColors colours = PanelColors::from(palette());
    QColor fill = colours.teal;
    if (isDown()) fill = fill.darker(115);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.drawRoundedRect(area, 7, 7);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
    // Full opacity returns before the ring, so the half opacity of a disabled button touches just
    // the fill and the text.
    painter.setOpacity(1.0);
    if (hasFocus()) FocusRing::paint(painter, area.adjusted(-0.5, -0.5, 0.5, 0.5), colours, 8);
}

}  // namespace velomar
