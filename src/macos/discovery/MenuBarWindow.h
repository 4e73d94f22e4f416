#pragma once

#include "macos/services/WindowServer.h"
#include "macos/services/Workspace.h"
#include "platform/Identifiers.h"
#include "platform/Rect.h"
#include "platform/Value.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace velomar {

// One entry of the window server's window list, and the lookups that read the list and pick the
// window drawing a given status item. The statics keep no state and may run on any thread.
struct MenuBarWindow {
    WindowID id = 0;
    ProcessID pid = 0;
    // Window-server coordinates (top-left origin, y down).
    Rect frame;
    // Status item windows live on `statusWindowLayer`.
    std::int64_t layer = 0;

    friend bool operator==(const MenuBarWindow&, const MenuBarWindow&) = default;

    // The whole window list, off-screen windows included, in the server's order.
    static std::vector<MenuBarWindow> snapshot(WindowServer& server);
    // The current description of one window; absent for 0 or a window that no longer exists.
    static std::optional<MenuBarWindow> read(WindowServer& server, WindowID id);
    // Reads a description list written by another process. Anything that is not an array of
    // dictionaries gives an empty list; an entry with a missing or mistyped key is dropped alone.
    static std::vector<MenuBarWindow> decode(const std::optional<Value>& list);
    // Processes that draw other applications' status item windows (Control Center).
    static std::set<ProcessID> hostPIDs(const std::vector<RunningApplicationRef>& apps);
    // The one window that fits an item at `frame` owned by `ownerPID`; absent when none or
    // several fit, whatever their order. Linear in `windows`: for one lookup. A scan that
    // matches many items goes through WindowIndex instead.
    static std::optional<MenuBarWindow> match(const std::optional<Rect>& frame, ProcessID ownerPID,
                                              const std::set<ProcessID>& hosts,
                                              const std::vector<MenuBarWindow>& windows);
};

}  // namespace velomar
