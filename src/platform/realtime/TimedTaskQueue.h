#pragma once

#include "platform/Scheduler.h"

#include <cstdint>
#include <optional>
#include <queue>
#include <vector>

namespace velomar {

// The pending tasks of one real-time scheduler, earliest due first and, for equal
// due times, in posting order. Not thread-safe: the owner locks around it.
class TimedTaskQueue {
public:
    void push(TimePoint due, Closure task);
    bool empty() const { return heap_.empty(); }
    // Due time of the earliest task; only when not empty.
    TimePoint nextDue() const { return heap_.top().due; }
    // Removes and returns the earliest task if it is due at `now`.
    std::optional<Closure> popDue(TimePoint now);
    void clear();

private:
    struct Entry {
        TimePoint due;
        std::uint64_t sequence;
        mutable Closure task;  // moved out by popDue; the heap order does not look at it
        bool operator>(const Entry& other) const {
            return due != other.due ? due > other.due : sequence > other.sequence;
        }
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap_;
    std::uint64_t nextSequence_ = 0;
};

// The steady clock in the scheduler's time unit.
TimePoint steadyNow();

}  // namespace velomar
