#include "model/RepeatingTimer.h"

#include <utility>

namespace velomar {

void RepeatingTimer::start(Scheduler& scheduler, Duration interval, Closure action) {
    invalidate();
    run_ = std::make_shared<Run>(Run{scheduler, interval, std::move(action)});
    schedule(run_);
}

void RepeatingTimer::invalidate() { run_.reset(); }

void RepeatingTimer::schedule(const std::shared_ptr<Run>& run) {
    // Pending ticks hold the schedule weakly: dropping it is what invalidates them.
    std::weak_ptr<Run> weak = run;
    run->scheduler.postAfter(run->interval, [weak] {
        std::shared_ptr<Run> live = weak.lock();
        if (!live) return;
        // Next tick first, so an action that invalidates or restarts the timer has
        // the last word.
        schedule(live);
        Closure action = live->action;
        action();
    });
}

}  // namespace velomar
