#include "platform/qt/QtMainScheduler.h"

#include "platform/realtime/TimedTaskQueue.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace velomar {

QtMainScheduler::QtMainScheduler(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &QtMainScheduler::wake);
}

QtMainScheduler::~QtMainScheduler() {
    timer_.stop();
    // Queued hand-overs from other threads die with this object; what is in the
    // heap is dropped here, unrun.
    while (!heap_.empty()) heap_.pop();
}

TimePoint QtMainScheduler::now() const { return steadyNow(); }

void QtMainScheduler::postAfter(Duration delay, Closure task) {
    // The due time is fixed when the task is posted, whichever thread posts it.
    const TimePoint due = steadyNow() + std::max(delay, Duration::zero());
    if (QThread::currentThread() == thread()) {
        enqueue(due, std::move(task));
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, due, task = std::move(task)]() mutable { enqueue(due, std::move(task)); },
        Qt::QueuedConnection);
}

void QtMainScheduler::enqueue(TimePoint due, Closure task) {
    heap_.push(Entry{due, nextSequence_++, std::move(task)});
    if (!running_) arm();
}

void QtMainScheduler::arm() {
    if (heap_.empty()) {
        timer_.stop();
        return;
    }
    // Rounded up to whole milliseconds, the timer's unit, so it never fires early.
    const Duration wait = std::max(heap_.top().due - steadyNow(), Duration::zero());
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    timer_.start(static_cast<int>(std::min<long long>(milliseconds, INT32_MAX)));
}

void QtMainScheduler::wake() {
    // A task that spins a nested event loop must not have others run inside it.
    if (running_) return;
    running_ = true;
    ++wakeUps_;
    const TimePoint now = steadyNow();
    // Only what was posted before this wake-up began runs now, so a task that
    // keeps posting itself cannot starve the event loop.
    const std::uint64_t end = nextSequence_;
    while (!heap_.empty() && heap_.top().due <= now && heap_.top().sequence < end) {
        Closure task = std::move(heap_.top().task);
        heap_.pop();
        task();
    }
    running_ = false;
    arm();
}

}  // namespace velomar
