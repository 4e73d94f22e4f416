#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <queue>
#include <vector>

namespace velomar {

// The main thread's scheduler over Qt's event loop. Every task, with or without a
// delay, goes into one min-heap keyed by (due time, posting sequence); one
// single-shot precise timer is armed for the earliest due time, and each wake-up
// runs every task that was due and already posted when it began, in heap order.
// Qt's own timers of different delays are not used for ordering: a due 1 ms
// timer can run after a later 0 ms one.
//
// Keeps the contract of Scheduler: posting from any thread (other threads hand the
// task over with a queued invocation), never inline, never early, first-in-first-
// out for equal due times, one task at a time even when a task spins a nested
// event loop, and pending tasks dropped unrun when the scheduler goes.
//
// Construct, run and destroy it on the thread of the event loop.
class QtMainScheduler final : public QObject, public Scheduler {
public:
    explicit QtMainScheduler(QObject* parent = nullptr);
    ~QtMainScheduler() override;

    void postAfter(Duration delay, Closure task) override;
    TimePoint now() const override;

    // Tasks waiting to run.
    std::size_t pendingCount() const { return heap_.size(); }
    // Times the timer woke the main thread to run tasks, for telling how idle the
    // application is.
    std::uint64_t wakeUps() const { return wakeUps_; }

private:
    struct Entry {
        TimePoint due;
        std::uint64_t sequence;
        mutable Closure task;  // moved out when run; the order never looks at it
        bool operator>(const Entry& other) const {
            return due != other.due ? due > other.due : sequence > other.sequence;
        }
    };

    void enqueue(TimePoint due, Closure task);
    void arm();
    void wake();

    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap_;
    std::uint64_t nextSequence_ = 0;
    QTimer timer_;
    bool running_ = false;
    std::uint64_t wakeUps_ = 0;
};

}  // namespace velomar
