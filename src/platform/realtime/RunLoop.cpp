/*
 * Pumps timed tasks on the calling thread: posting adds to the locked queue and wakes the pump,
 * which sleeps until the next due time or its deadline.
 */
#include "platform/realtime/RunLoop.h"

namespace velomar {

void RunLoop::postAfter(Duration delay, Closure task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push(steadyNow() + std::max(delay, Duration::zero()), std::move(task));
    }
    wake_.notify_one();
}

bool RunLoop::runUntil(const std::function<bool()>& done, Duration timeout) {
    const TimePoint deadline = steadyNow() + timeout;
    if (done && done()) return true;
    std::unique_lock lock(mutex_);
    while (true) {
        const TimePoint now = steadyNow();
        if (auto task = tasks_.popDue(now)) {
            // Unlocked, so the task and `done` may post to this loop without deadlocking.
            lock.unlock();
            (*task)();
            task.reset();
            if (done && done()) return true;
            lock.lock();
            continue;
        }
        // Tested only when nothing is due, so a zero timeout still runs tasks already due.
        if (now >= deadline) return false;
        const TimePoint until = tasks_.empty() ? deadline : std::min(deadline, tasks_.nextDue());
        wake_.wait_until(lock, until);
    }
}

void RunLoop::runFor(Duration duration) { runUntil({}, duration); }

}  // namespace velomar
