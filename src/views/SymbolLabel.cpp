/*
 * Shows one symbol at a fixed square size, looking up its colour at each paint so that it follows
 * the palette. Changing the symbol repaints without a new layout, as the size stays fixed.
 */
#include "views/SymbolLabel.h"

#include "views/Symbols.h"

#include <QPainter>

namespace velomar {

SymbolLabel::SymbolLabel(std::string symbol, int size, ColourRole role, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), size_(size), role_(role) {
    setFixedSize(size, size);
}

void SymbolLabel::setSymbol(std::string symbol) {
    if (symbol == symbol_) return;
    symbol_ = std::move(symbol);
    update();
}

void SymbolLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Symbols::paint(painter, rect(), symbol_, PanelColors::from(palette()).role(role_));
}

}  // namespace velomar
