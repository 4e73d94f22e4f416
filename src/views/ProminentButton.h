#pragma once

#include <QAbstractButton>

namespace velomar {

// A bordered prominent button of large control size, filled with the teal tint.
class ProminentButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ProminentButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velomar
