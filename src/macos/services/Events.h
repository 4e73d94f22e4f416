#pragma once

#include "macos/services/Event.h"
#include "platform/Identifiers.h"

#include <cstdint>
#include <memory>

namespace velomar {

enum class EventSourceStateID : std::int32_t {
    privateState = -1,
    combinedSessionState = 0,
    hidSystemState = 1,
};
enum class EventTapLocation : std::uint32_t { hid = 0, session = 1, annotatedSession = 2 };
enum class EventTapPlacement : std::uint32_t { headInsert = 0, tailAppend = 1 };
enum class EventTapOptions : std::uint32_t { defaultTap = 0, listenOnly = 1 };
enum class EventSuppressionState : std::uint32_t { suppressionInterval = 0, remoteMouseDrag = 1 };

using EventMask = std::uint64_t;
using EventFilterMask = std::uint32_t;
namespace event_filter {
inline constexpr EventFilterMask permitLocalMouseEvents = 1;
inline constexpr EventFilterMask permitLocalKeyboardEvents = 2;
inline constexpr EventFilterMask permitSystemDefinedEvents = 4;
}  // namespace event_filter

// Opaque handles; releasing the last reference releases the platform object.
class EventSource {
public:
    virtual ~EventSource() = default;
};
class EventTap {  // the tap's mach port
public:
    virtual ~EventTap() = default;
};
class RunLoopSource {
public:
    virtual ~RunLoopSource() = default;
};
using EventSourceRef = std::shared_ptr<EventSource>;
using EventTapRef = std::shared_ptr<EventTap>;
using RunLoopSourceRef = std::shared_ptr<RunLoopSource>;

// A tap callback gets the event's type and the event, plus the user information
// given at creation (unretained). It returns the event to pass on, or null to
// swallow it (ignored for listen-only taps).
using EventTapCallback = EventRef (*)(EventType type, const EventRef& event, void* userInfo);

// Synthetic events, posting and event taps.
// Thread safety: creation and posting may be called from any thread; tap callbacks
// run on the main run loop, and only while the tap's run-loop source is added to it
// and the tap is enabled. Posting is asynchronous: taps see the event later.
class Events {
public:
    virtual ~Events() = default;

    // Each factory answers null when the platform cannot create the object.
    virtual EventSourceRef createSource(EventSourceStateID state) = 0;
    virtual EventRef createMouseEvent(const EventSourceRef& source, EventType type, Point location,
                                      MouseButton button) = 0;
    // A null-type event at the cursor's current location; `source` may be null.
    virtual EventRef createEvent(const EventSourceRef& source) = 0;

    virtual void setLocalEventsSuppressionInterval(const EventSourceRef& source,
                                                   double seconds) = 0;
    virtual void setLocalEventsFilterDuringSuppressionState(const EventSourceRef& source,
                                                            EventFilterMask filter,
                                                            EventSuppressionState state) = 0;

    virtual void post(EventTapLocation location, const EventRef& event) = 0;
    virtual void postToPid(ProcessID pid, const EventRef& event) = 0;

    virtual EventTapRef createTap(EventTapLocation location, EventTapPlacement placement,
                                  EventTapOptions options, EventMask mask,
                                  EventTapCallback callback, void* userInfo) = 0;
    virtual EventTapRef createTapForPid(ProcessID pid, EventTapPlacement placement,
                                        EventTapOptions options, EventMask mask,
                                        EventTapCallback callback, void* userInfo) = 0;
    virtual void enableTap(const EventTapRef& tap, bool enabled) = 0;
    // After invalidation the tap never calls back again.
    virtual void invalidate(const EventTapRef& tap) = 0;

    virtual RunLoopSourceRef createRunLoopSource(const EventTapRef& tap, int order) = 0;
    // Adds to / removes from the main run loop in the common modes.
    virtual void addToMainRunLoop(const RunLoopSourceRef& source) = 0;
    virtual void removeFromMainRunLoop(const RunLoopSourceRef& source) = 0;
};

}  // namespace velomar
