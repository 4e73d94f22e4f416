#pragma once

#include "macos/services/Event.h"
#include "macos/services/Events.h"
#include "platform/Identifiers.h"
#include "platform/Point.h"
#include "platform/Random.h"

#include <optional>

namespace velomar {

// The synthetic events of one move and the event sources behind them, released
// together when the move ends.
class MoveEvents {
public:
    struct Plan {
        ProcessID pid = 0;
        Point pressPoint;  // outside every screen
        WindowID sourceWindow = nullWindowID;
        Point dropPoint;
        WindowID targetWindow = nullWindowID;
        Point cancelPoint;  // the icon's own centre
    };

    // Creates the HID-state source, the Command press, the drop and the cancel
    // release (each stamped with its own field 42 drawn from `random`), and keeps the user's own
    // input alive while they are posted. Absent when a source or an event cannot be
    // created; whatever was created is released then.
    static std::optional<MoveEvents> create(Events& events, Random& random, const Plan& plan);

    const EventRef& press() const { return press_; }
    const EventRef& drop() const { return drop_; }
    const EventRef& cancel() const { return cancel_; }

private:
    MoveEvents() = default;

    EventSourceRef source_;
    // Only carries suppression settings; it posts nothing.
    EventSourceRef suppression_;
    EventRef press_;
    EventRef drop_;
    EventRef cancel_;
};

}  // namespace velomar
