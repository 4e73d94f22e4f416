/*
 * Draws a borderless button made of a symbol, a text or both, side by side. sizeHint() and
 * paintEvent() compute the same geometry from shared constants and must be changed together, or
 * the text would be cut off or sit off balance. The setters repaint only on a real change.
 */
#include "views/SymbolButton.h"

#include "views/FocusRing.h"
#include "views/Symbols.h"

#include <QPainter>

namespace velomar {
namespace {
constexpr int padding = 3;
constexpr int textGap = 4;
}  // namespace

SymbolButton::SymbolButton(std::string symbol, int symbolSize, ColourRole role, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), symbolSize_(symbolSize), role_(role) {
    // As a plain button of the platform: Tab reaches it, a click leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
}

void SymbolButton::setSymbol(std::string symbol) {
    if (symbol == symbol_) return;
    symbol_ = std::move(symbol);
    // A repaint is enough, since the size depends on symbolSize_ and not on which symbol is shown.
    update();
}

void SymbolButton::setColourRole(ColourRole role) {
    if (role == role_) return;
    role_ = role;
    update();
}

QSize SymbolButton::sizeHint() const {
    int width = symbolSize_ + 2 * padding;
    int height = symbolSize_ + 2 * padding;
    if (!text().isEmpty()) {
        const QFontMetrics metrics(font());
        // A 12 pixel symbol alone takes 3 + 12 + 3 = 18; a text 40 wide makes it 18 + 4 + 40 = 62.
        // With symbol size 0 the gap is dropped too.
        width += (symbolSize_ > 0 ? textGap : 0) + metrics.horizontalAdvance(text());
        height = std::max(height, metrics.height() + 2 * padding);
    }
    return {width, height};
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PanelColors colours = PanelColors::from(palette());
    QColor colour = isEnabled() ? colours.role(role_) : colours.tertiary;
    if (isDown()) colour.setAlphaF(colour.alphaF() * 0.6f);
    const QRectF symbolRect(padding, (height() - symbolSize_) / 2.0, symbolSize_, symbolSize_);
    if (symbolSize_ > 0) Symbols::paint(painter, symbolRect, symbol_, colour);
    if (!text().isEmpty()) {
        painter.setPen(colour);
        painter.setFont(font());
        // For a 12 pixel symbol the text starts at 3 + 12 + 4 = 19, matching the width from
        // sizeHint().
        const qreal left = symbolSize_ > 0 ? symbolRect.right() + textGap : padding;
        const QRectF textRect(left, 0, width() - left, height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    if (hasFocus()) FocusRing::paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1), colours, 5);
}

}  // namespace velomar
