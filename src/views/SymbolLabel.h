#pragma once

#include "views/PanelColors.h"

#include <QWidget>

#include <string>

namespace velomar {

// A symbol shown as a picture, not a control, in one colour role.
class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(std::string symbol, int size, ColourRole role, QWidget* parent = nullptr);

    void setSymbol(std::string symbol);
    const std::string& symbol() const { return symbol_; }

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    int size_;
    ColourRole role_;
};

}  // namespace velomar
