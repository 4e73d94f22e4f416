#pragma once

#include "platform/sim/SimClock.h"
#include "platform/sim/SimWorldData.h"

#include <memory>
#include <mutex>

namespace velomar::sim {

// The one shared model of the desktop behind one mutex. Every service reaches the
// data through `with`, which first brings time-driven changes (quits, releases,
// slow pick-ups) up to the caller's clock. Never call out (tap callbacks,
// observers, the clock's blockFor) from inside `with`.
class SimWorldState {
public:
    SimWorldState(Scenario scenario, SimClock& clock)
        : clock_(clock), data_(std::move(scenario), clock.now()) {}

    template <typename F>
    decltype(auto) with(F&& f) const {
        // The clock has a lock of its own: read it before taking ours.
        const TimePoint now = clock_.now();
        std::lock_guard lock(mutex_);
        data_.catchUp(now);
        return f(data_);
    }

    SimClock& clock() const { return clock_; }
    const std::shared_ptr<SimCounters>& counters() const { return counters_; }

private:
    SimClock& clock_;
    mutable std::mutex mutex_;
    mutable SimWorldData data_;
    std::shared_ptr<SimCounters> counters_ = std::make_shared<SimCounters>();
};

}  // namespace velomar::sim
