#pragma once

#include "platform/Dispatch.h"
#include "simulator/SimClock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velomar::sim {

// One virtual clock under the main scheduler and every serial queue made from it,
// so a test decides exactly when time passes and nothing waits for real.
//
// Time moves only in `advance`. Tasks run on the calling thread, in order of due
// time and, for equal due times, in the order they were posted, across all
// queues. A task that calls `blockFor(d)` keeps its own queue busy for `d`: its
// later posts, `now()` inside it, and the next task of the same queue are pushed
// back by `d`, while the other queues go on at the global time. That is how a
// request that hangs on a work queue costs time there without stalling the main
// thread.
class VirtualTime final : public Dispatch, public SimClock {
public:
    explicit VirtualTime(std::chrono::system_clock::time_point startDate = defaultStartDate());
    ~VirtualTime() override;
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;

    // 2026-01-01T00:00:00Z.
    static std::chrono::system_clock::time_point defaultStartDate();

    Scheduler& main() override;
    std::unique_ptr<Scheduler> makeSerialQueue(const std::string& label) override;

    TimePoint now() const override;
    void blockFor(Duration duration) override;
    std::chrono::system_clock::time_point currentDate() const override;

    // Runs every task that falls due within `duration`, then sets the clock to the
    // end of it.
    void advance(Duration duration);
    // Runs every task that is due now, including tasks those tasks post without
    // delay; never moves the clock.
    void runUntilIdle();
    // Moves the clock straight to the earliest task waiting on any queue and runs
    // it; false (the clock unmoved) when nothing is waiting. A session driven this
    // way costs one step per task, however far apart the tasks are.
    bool runNextTask();
    // Runs tasks in order, moving the clock from one to the next, until `condition`
    // holds (checked first and after every task) or the next task lies beyond
    // `cap` from now. True when the condition holds; on false the clock has moved
    // to the end of `cap`.
    bool runUntil(const std::function<bool()>& condition, Duration cap);
    // Tasks waiting on any queue.
    std::size_t pendingTaskCount() const;
    // Time since construction.
    Duration elapsed() const;

private:
    class Queue;
    struct Entry {
        TimePoint due;
        std::uint64_t sequence;
        int queue;
        Closure task;
    };

    void postFrom(int queue, Duration delay, Closure task);
    void dropQueue(int queue);
    // Runs the earliest runnable task that starts no later than `limit`; false when
    // there is none.
    bool runNext(TimePoint limit);

    mutable std::mutex mutex_;
    std::chrono::system_clock::time_point startDate_;
    TimePoint now_{};
    std::uint64_t nextSequence_ = 0;
    int nextQueue_ = 1;
    std::vector<Entry> entries_;
    std::map<int, TimePoint> busyUntil_;
    // The queue and local time of the task being run, if any.
    int runningQueue_ = -1;
    TimePoint runningTime_{};
    std::unique_ptr<Queue> main_;
};

}  // namespace velomar::sim
