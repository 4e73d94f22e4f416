#include "simulator/SimWorldState.h"

#include <algorithm>

namespace velomar::sim {

void SimWorldState::collect(Aftermath& aftermath) const {
    aftermath.changes = std::exchange(data_.changes, 0);
    // Wake-ups only matter to someone watching; without observers the next query
    // catches up just the same, and the main scheduler stays free of them.
    const TimePoint next = data_.nextChange();
    if (next < armedWake_ && next != TimePoint::max() && notifier_->hasObservers()) {
        armedWake_ = next;
        aftermath.wakeAt = next;
    }
}

void SimWorldState::announce(DesktopChanges changes, TimePoint wakeAt) const {
    notifier_->announce(changes);
    if (wakeAt == TimePoint::max()) return;
    Scheduler& main = notifier_->main();
    const Duration delay = std::max(Duration::zero(), wakeAt - main.now());
    main.postAfter(delay, [weak = weak_from_this(), wakeAt] {
        if (auto self = weak.lock()) self->wake(wakeAt);
    });
}

void SimWorldState::wake(TimePoint at) const {
    with([&](SimWorldData&) {
        // The catch-up has already run; an earlier wake-up may have replaced this one.
        if (armedWake_ == at) armedWake_ = TimePoint::max();
    });
}

}  // namespace velomar::sim
