#pragma once

#include "macos/services/Event.h"
#include "macos/services/Events.h"
#include "macos/services/MacPlatform.h"
#include "platform/Identifiers.h"
#include "platform/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velomar {

// Hands one prepared synthetic event to one process and reports whether it was seen
// travelling: a probe carrying a random token is posted to the process; a tap on the
// process stream swallows it and posts the real event into the session stream; a
// listen-only session tap recognises the real event by type and field 42, posts it to
// the process and reports success one main-queue turn later. Failure after 0.3 s, or
// at once when a tap, run-loop source or the probe cannot be created.
//
// Private to the hidden section. Main thread only: the taps' sources sit on the main
// run loop and the timeout and success report are posted to the main scheduler.
//
// Lifetime: the taps receive a raw pointer to the instance, but an instance is held
// (by the scheduled timeout, the success report and the awaiting caller) until it has
// finished and its scheduled work has run, and finishing switches off and invalidates
// every tap first, so no callback can see a destroyed instance.
class WindowEventDelivery : public std::enable_shared_from_this<WindowEventDelivery> {
public:
    static constexpr Duration timeout = std::chrono::milliseconds(300);

    // True when the session tap saw `event`; never throws.
    static Task<bool> send(MacPlatform& platform, EventRef event, ProcessID pid);

    ~WindowEventDelivery();
    WindowEventDelivery(const WindowEventDelivery&) = delete;
    WindowEventDelivery& operator=(const WindowEventDelivery&) = delete;

private:
    WindowEventDelivery(MacPlatform& platform, EventRef event, ProcessID pid);

    void begin();
    // Tears everything down and reports `delivered`, once; later calls do nothing.
    void finish(bool delivered);

    static EventRef processTapCallback(EventType type, const EventRef& received, void* userInfo);
    static EventRef sessionTapCallback(EventType type, const EventRef& received, void* userInfo);

    MacPlatform& platform_;
    EventRef event_;
    ProcessID pid_;
    std::int64_t token_;
    std::vector<EventTapRef> ports_;
    std::vector<RunLoopSourceRef> sources_;
    std::function<void(bool)> completion_;
};

}  // namespace velomar
