#pragma once

#include "views/PanelColors.h"

#include <QAbstractButton>

#include <string>

namespace velomar {

// A plain (borderless) button showing a symbol, optionally followed by a text (or only
// a text, with symbol size 0), both in one colour role; dimmed while disabled, with a focus ring
// while it has the keyboard.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(std::string symbol, int symbolSize, ColourRole role, QWidget* parent = nullptr);

    void setSymbol(std::string symbol);
    const std::string& symbol() const { return symbol_; }
    void setColourRole(ColourRole role);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    int symbolSize_;
    ColourRole role_;
};

}  // namespace velomar
