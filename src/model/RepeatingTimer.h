#pragma once

#include "platform/Scheduler.h"

#include <memory>

namespace velomar {

// A timer that calls its action every `interval` on one scheduler until it is
// invalidated or destroyed. A tick already posted when that happens does nothing,
// so an owner that holds the timer as a member is never called after it is gone.
// Thread safety: none; start, invalidate and the ticks all run on the scheduler's
// thread.
class RepeatingTimer {
public:
    RepeatingTimer() = default;
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;
    ~RepeatingTimer() { invalidate(); }

    // Replaces any running schedule; the first tick comes one interval from now.
    void start(Scheduler& scheduler, Duration interval, Closure action);
    void invalidate();
    bool isValid() const { return static_cast<bool>(run_); }

private:
    struct Run {
        Scheduler& scheduler;
        Duration interval;
        Closure action;
    };
    static void schedule(const std::shared_ptr<Run>& run);

    std::shared_ptr<Run> run_;
};

}  // namespace velomar
