#pragma once

#include <chrono>
#include <functional>

namespace velomar {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;
using Closure = std::function<void()>;

// A serial task runner: the main thread's run loop or a serial work queue.
//
// Guarantees every implementation keeps:
// - Tasks of one scheduler never run concurrently, and each runs to completion.
// - A task runs no earlier than its delay after it was posted.
// - Tasks run in order of due time; tasks with the same due time run in the order
//   they were posted (`post` is `postAfter` with a zero delay).
// - Posting is thread-safe and never runs the task inline.
// - Tasks still pending when the scheduler is destroyed are dropped unrun.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    virtual void post(Closure task) { postAfter(Duration::zero(), std::move(task)); }
    virtual void postAfter(Duration delay, Closure task) = 0;
    // This scheduler's clock; monotonic.
    virtual TimePoint now() const = 0;
};

}  // namespace velomar
