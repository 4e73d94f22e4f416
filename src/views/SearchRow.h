#pragma once

#include <QWidget>

namespace velomar {

// The search row's background: the quaternary fill at half opacity, corner radius 10.
class SearchRow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velomar
