#pragma once

#include "views/ModelToggle.h"

namespace velomar {

// An on/off switch that stores nothing: a click asks for the other position through
// `requested`, and the switch shows a position only when setChecked says so.
class ToggleSwitch : public ModelToggle {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

}  // namespace velomar
