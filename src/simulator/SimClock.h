#pragma once

#include "platform/Scheduler.h"

#include <chrono>

namespace velomar::sim {

// The simulated desktop's sense of time: virtual in tests, the steady clock in the
// running application.
class SimClock {
public:
    virtual ~SimClock() = default;

    // The current time as the calling task sees it.
    virtual TimePoint now() const = 0;
    // The calling task is busy for `duration` (a request waiting out a timeout).
    virtual void blockFor(Duration duration) = 0;
    // The calendar date, for time stamps.
    virtual std::chrono::system_clock::time_point currentDate() const = 0;
};

}  // namespace velomar::sim
