/*
 * Declares a fixed-size round indicator that stores a colour role, not a colour, so painting can
 * follow the palette.
 */
#pragma once

#include "views/PanelColors.h"

#include <QWidget>

namespace velomar {

// A 6 × 6 circle in teal or orange.
class StatusDot : public QWidget {
    Q_OBJECT
public:
    explicit StatusDot(QWidget* parent = nullptr);

    void setRole(ColourRole role);
    ColourRole role() const { return role_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColourRole role_ = ColourRole::orange;
};

}  // namespace velomar
