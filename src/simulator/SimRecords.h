#pragma once

#include "macos/services/Accessibility.h"
#include "macos/services/Event.h"
#include "macos/services/Events.h"
#include "platform/Identifiers.h"
#include "platform/Point.h"
#include "platform/Rect.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The records the simulated desktop keeps and hands out: status windows, posted and
// received events, suppression settings, presses, open menus, applications.
namespace velomar::sim {

// One status item window as the window server holds it (window-server coordinates).
struct StatusWindowInfo {
    WindowID id = nullWindowID;
    ProcessID ownerPid = 0;  // the drawing process (a host's pid for hosted items)
    ProcessID appPid = 0;    // the application the item belongs to
    Rect frame;
    bool own = false;     // one of this process's own status items
    bool lifted = false;  // picked up by a Command-drag and not yet dropped
    int index = -1;       // index among the application's status items (own items: -1)
};

// An event as it was posted.
struct PostedEvent {
    enum class Where { session, pid };
    Where where = Where::session;
    EventTapLocation tapLocation = EventTapLocation::session;  // for `session`
    ProcessID pid = 0;                                         // for `pid`
    EventType type = EventType::null;
    Point location;
    EventFlags flags = 0;
    std::map<EventField, std::int64_t> fields;
    std::int64_t field(EventField f) const {
        auto it = fields.find(f);
        return it == fields.end() ? 0 : it->second;
    }
};

// An event that reached a process's own event handling (past its taps).
struct ReceivedEvent {
    ProcessID pid = 0;
    EventType type = EventType::null;
    Point location;
    EventFlags flags = 0;
    std::int64_t window = 0;    // field 91
    std::int64_t userData = 0;  // field 42
};

// One suppression setting made on an event source, in the order made.
struct SuppressionSetting {
    EventSourceStateID source = EventSourceStateID::hidSystemState;
    // setLocalEventsSuppressionInterval, or else
    // setLocalEventsFilterDuringSuppressionState.
    std::optional<double> interval;
    EventFilterMask filter = 0;
    EventSuppressionState state = EventSuppressionState::suppressionInterval;
    std::size_t postedBefore = 0;  // events posted before this setting was made
};

// One performed Accessibility action.
struct PressRecord {
    ProcessID pid = 0;
    int itemIndex = -1;
    std::string action;
    AXError result = AXError::success;
    bool menuOpened = false;
};

// What a status window shows: an application item's title (when it has one that is
// not blank) or icon, one of our own items' button image name or title; and what the
// application set for a pointer resting on it and for a screen reader: an own item's
// button tool tip and accessibility label, an application item's help and description
// (each empty when unset or blank).
struct StatusWindowContent {
    StatusWindowInfo window;
    std::string title;
    std::optional<std::string> icon;  // icon-theme name, or the own button's image name
    std::string application;          // the name a person knows the application by
    std::string toolTip;
    std::string accessibilityLabel;
};

// An open status item menu.
struct OpenMenu {
    ProcessID pid = 0;
    int itemIndex = -1;
    WindowID window = nullWindowID;
    std::vector<std::string> entries;
};

// One application the desktop knows, running or quit.
struct ApplicationInfo {
    ProcessID pid = 0;
    std::string name;
    bool running = false;
    bool hangs = false;
    bool ignoresEvents = false;
    bool refusesDrag = false;
};

}  // namespace velomar::sim
