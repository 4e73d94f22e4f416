#pragma once

#include <QAbstractButton>

namespace velomar::sim {

// An on/off switch as System Settings draws one: a pill with a knob.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velomar::sim
