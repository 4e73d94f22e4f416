#pragma once

#include "simulator/SimClock.h"
#include "simulator/SimNotifier.h"
#include "simulator/SimWorldData.h"

#include <memory>
#include <mutex>

namespace velomar::sim {

// The one shared model of the desktop behind one mutex. Every service reaches the
// data through `with`, which first brings time-driven changes (quits, releases,
// slow pick-ups) up to the caller's clock. Never call out (tap callbacks,
// observers, the clock's blockFor) from inside `with`.
//
// What a `with` changed is announced to the notifier once the mutex is released,
// and while anyone listens the next timed change gets a wake-up on the main
// scheduler, so it happens on time even when nobody asks the desktop anything.
class SimWorldState : public std::enable_shared_from_this<SimWorldState> {
public:
    SimWorldState(Scenario scenario, SimClock& clock, Scheduler& main)
        : clock_(clock),
          data_(std::move(scenario), clock.now()),
          notifier_(std::make_shared<SimNotifier>(main)) {}

    template <typename F>
    decltype(auto) with(F&& f) const {
        // The clock has a lock of its own: read it before taking ours.
        const TimePoint now = clock_.now();
        // Declared before the lock, so it acts after the lock is released.
        Aftermath aftermath{*this};
        std::lock_guard lock(mutex_);
        Collector collector{*this, aftermath};
        data_.catchUp(now);
        return f(data_);
    }

    SimClock& clock() const { return clock_; }
    const std::shared_ptr<SimCounters>& counters() const { return counters_; }
    const std::shared_ptr<SimNotifier>& notifier() const { return notifier_; }

private:
    // What one `with` leaves to do outside the lock.
    struct Aftermath {
        const SimWorldState& state;
        DesktopChanges changes = 0;
        TimePoint wakeAt = TimePoint::max();
        ~Aftermath() { state.announce(changes, wakeAt); }
    };
    // Runs under the lock once the caller's function is done (or has thrown).
    struct Collector {
        const SimWorldState& state;
        Aftermath& aftermath;
        ~Collector() { state.collect(aftermath); }
    };

    void collect(Aftermath& aftermath) const;
    void announce(DesktopChanges changes, TimePoint wakeAt) const;
    void wake(TimePoint at) const;

    SimClock& clock_;
    mutable std::mutex mutex_;
    mutable SimWorldData data_;
    std::shared_ptr<SimCounters> counters_ = std::make_shared<SimCounters>();
    std::shared_ptr<SimNotifier> notifier_;
    // The time of the wake-up on its way; guarded by `mutex_`.
    mutable TimePoint armedWake_ = TimePoint::max();
};

}  // namespace velomar::sim
