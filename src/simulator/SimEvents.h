#pragma once

#include "macos/services/Events.h"
#include "platform/Scheduler.h"

#include <memory>

namespace velomar::sim {

class SimWorldState;

// Synthetic events, posting and event taps.
//
// Posting is delivered later on the main scheduler. An event posted to a process
// passes that process's taps (enabled, with a run-loop source in the main run loop,
// mask matching), each in creation order able to replace or swallow it, and then
// reaches the process itself, where a Command-drag moves status icons. An event
// posted to the session passes the session taps only; a mouse event there moves
// the cursor but reaches no process. A process that ignores synthetic events lets
// nothing through, not even to its taps.
class SimEvents final : public Events {
public:
    SimEvents(std::shared_ptr<const SimWorldState> world, Scheduler& main);

    EventSourceRef createSource(EventSourceStateID state) override;
    EventRef createMouseEvent(const EventSourceRef& source, EventType type, Point location,
                              MouseButton button) override;
    EventRef createEvent(const EventSourceRef& source) override;

    void setLocalEventsSuppressionInterval(const EventSourceRef& source, double seconds) override;
    void setLocalEventsFilterDuringSuppressionState(const EventSourceRef& source,
                                                    EventFilterMask filter,
                                                    EventSuppressionState state) override;

    void post(EventTapLocation location, const EventRef& event) override;
    void postToPid(ProcessID pid, const EventRef& event) override;

    EventTapRef createTap(EventTapLocation location, EventTapPlacement placement,
                          EventTapOptions options, EventMask mask, EventTapCallback callback,
                          void* userInfo) override;
    EventTapRef createTapForPid(ProcessID pid, EventTapPlacement placement, EventTapOptions options,
                                EventMask mask, EventTapCallback callback, void* userInfo) override;
    void enableTap(const EventTapRef& tap, bool enabled) override;
    void invalidate(const EventTapRef& tap) override;

    RunLoopSourceRef createRunLoopSource(const EventTapRef& tap, int order) override;
    void addToMainRunLoop(const RunLoopSourceRef& source) override;
    void removeFromMainRunLoop(const RunLoopSourceRef& source) override;

private:
    EventRef makeEvent(EventType type, Point location, MouseButton button);
    EventTapRef makeTap(bool forPid, ProcessID pid, EventTapLocation location,
                        EventTapOptions options, EventMask mask, EventTapCallback callback,
                        void* userInfo);

    std::shared_ptr<const SimWorldState> world_;
    Scheduler& main_;
};

}  // namespace velomar::sim
