#pragma once

#include "discovery/MenuBarWindow.h"
#include "platform/Identifiers.h"
#include "platform/Rect.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <utility>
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
    // Adds the windows of `pid` that fit the item to `found`; false once more than one fits.
    bool collect(const Rect& frame, ProcessID pid, ProcessID ownerPID,
                 const std::set<ProcessID>& hosts, std::optional<std::size_t>& found) const;

    std::vector<MenuBarWindow> windows_;
    // Status-layer windows per owning process, as indices into windows_ sorted by midX.
    std::map<ProcessID, std::vector<std::size_t>> byPID_;
    // First index of each (number, owner) pair.
    std::map<std::pair<WindowID, ProcessID>, std::size_t> byNumber_;
};

}  // namespace velomar
