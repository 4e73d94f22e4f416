#pragma once

#include <QWidget>

#include <vector>

class QAbstractButton;

namespace velomar {

// Two or more exclusive segments in one rounded frame; each segment is a checkable
// button of its own, so the keyboard and a screen reader reach every one. Choosing a
// segment only asks for it (`segmentRequested`); setCurrent shows the choice.
//
// The segments are in no QButtonGroup: a group makes its buttons one Tab stop, taking
// the focus policy from every segment but the focused one, and a screen reader could
// then no longer focus the others.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(int segments, QWidget* parent = nullptr);

    QAbstractButton* segment(int index) const;
    void setCurrent(int index);

signals:
    void segmentRequested(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QAbstractButton*> segments_;
};

}  // namespace velomar
