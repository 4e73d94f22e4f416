#include "program/StartSteps.h"

#include <QBasicTimer>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace velomar {

namespace {

// Owned by its context; gone once it has run.
class Step final : public QObject {
public:
    Step(QObject& context, std::function<void()> step)
        : QObject(&context), step_(std::move(step)) {}

    void runAfter(int milliseconds) { timer_.start(milliseconds, this); }

    // The window is drawn while its expose event is handled, after this filter: the
    // step is armed once that handling is over.
    void runAfterExposed(QWindow& window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] { runAfter(0); }, Qt::QueuedConnection);
        }
        return false;
    }

    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != timer_.timerId()) return QObject::timerEvent(event);
        timer_.stop();
        auto step = std::move(step_);
        deleteLater();
        if (step) step();
    }

private:
    std::function<void()> step_;
    QBasicTimer timer_;
};

// How long a shown window may stay unexposed before the start goes on without it.
constexpr int exposePatience = 200;  // ms

}  // namespace

void inNextTurn(QObject& context, std::function<void()> step) {
    (new Step(context, std::move(step)))->runAfter(0);
}

void afterFirstDrawn(QWidget& window, std::function<void()> step) {
    auto* waiting = new Step(window, std::move(step));
    if (QWindow* handle = window.windowHandle()) waiting->runAfterExposed(*handle);
    waiting->runAfter(exposePatience);
}

}  // namespace velomar
