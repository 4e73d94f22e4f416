#pragma once

#include "platform/Scheduler.h"
#include "platform/realtime/TimedTaskQueue.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace velomar {

// A real-time main-thread scheduler that the owning thread pumps itself: for the
// headless benchmarks and tools (the application uses Qt's event loop instead).
// Posting is thread-safe; tasks run only inside `runUntil`/`runFor` on the
// pumping thread.
class RunLoop final : public Scheduler {
public:
    RunLoop() = default;
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    void postAfter(Duration delay, Closure task) override;
    TimePoint now() const override { return steadyNow(); }

    // Runs tasks as they fall due until `done` answers true (checked after each
    // task) or `timeout` has passed; answers whether `done` became true.
    bool runUntil(const std::function<bool()>& done, Duration timeout);
    // Runs tasks as they fall due for `duration`.
    void runFor(Duration duration);

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    TimedTaskQueue tasks_;
};

}  // namespace velomar
