/*
 * Keeps timed tasks in a heap; the running sequence number breaks ties between equal due times.
 */
#include "platform/realtime/TimedTaskQueue.h"

namespace velomar {

void TimedTaskQueue::push(TimePoint due, Closure task) {
    heap_.push(Entry{due, nextSequence_++, std::move(task)});
}

std::optional<Closure> TimedTaskQueue::popDue(TimePoint now) {
    if (heap_.empty() || heap_.top().due > now) return std::nullopt;
    // top() is const, so the move relies on `task` being mutable; the emptied entry is popped at
    // once.
    Closure task = std::move(heap_.top().task);
    heap_.pop();
    return task;
}

void TimedTaskQueue::clear() { heap_ = {}; }

TimePoint steadyNow() {
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

}  // namespace velomar
