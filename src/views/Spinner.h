#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace velomar {

// An indeterminate progress indicator of small control size: an arc that turns while
// the widget is shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {16, 16}; }

    // Also used by the list's painted rows; `phase` in [0, 1) is the turn.
    static void paint(QPainter& painter, const QRectF& target, qreal phase, const QColor& colour);
    // The turn at this moment, shared by every spinner so they move together.
    static qreal currentPhase();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer timer_;
};

}  // namespace velomar
