#pragma once

#include "macos/discovery/MenuBarWindow.h"
#include "platform/Identifiers.h"
#include "platform/Rect.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace velomar {

// One window list prepared for many lookups, so that a scan matching every item against every
// window stays near-linear. Gives exactly what MenuBarWindow::match gives on the same list
// (absent when none or several windows fit), in logarithmic time per item. Holds its own copy of
// the list; build one per snapshot.
class WindowIndex {
public:
    explicit WindowIndex(std::vector<MenuBarWindow> windows);

    // Same answer as MenuBarWindow::match(frame, ownerPID, hosts, windows).
    std::optional<MenuBarWindow> match(const std::optional<Rect>& frame, ProcessID ownerPID,
                                       const std::set<ProcessID>& hosts) const;
    // The first window of the list with this number and owning process, if any.
    std::optional<MenuBarWindow> find(WindowID id, ProcessID pid) const;

private:
    // A status-layer window in the search order: by owning process, then by centre.
    struct Slot {
        ProcessID pid;
        double midX;
        std::uint32_t index;  // into windows_
    };
    // A window number with its owning process, in list order for equal pairs.
    struct Numbered {
        WindowID id;
        ProcessID pid;
        std::uint32_t index;
    };

    // Adds the windows of `pid` that fit the item to `found`; false once more than one fits.
    bool collect(const Rect& frame, ProcessID pid, ProcessID ownerPID,
                 const std::set<ProcessID>& hosts, std::optional<std::uint32_t>& found) const;

    std::vector<MenuBarWindow> windows_;
    // Flat sorted arrays rather than trees: built once per scan, searched per item.
    std::vector<Slot> slots_;
    std::vector<Numbered> numbers_;
};

}  // namespace velomar
