#pragma once

#include <QAbstractButton>

namespace velomar {

// A switch that stores nothing: a click asks for the other position through
// `flipRequested`, and the switch shows a position only when setChecked says so.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    void flipRequested(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

}  // namespace velomar
