#pragma once

#include "platform/Image.h"
#include "rules/ItemRecord.h"

#include <memory>
#include <optional>
#include <string>

namespace velomar {

// The way back from a listed item to the item in its backend's own world (an
// accessibility element and a window, a bus name and an object path). Only the
// backend that made a handle reads it; everyone else passes it along untouched.
class MenuBarItemHandle {
public:
    virtual ~MenuBarItemHandle() = default;
    // Whether `other` leads to the same item in the same state, so that a rescan
    // that found nothing new changes nothing a view would redraw.
    virtual bool sameAs(const MenuBarItemHandle& other) const = 0;
};

// One status item as Velomar lists it: its record (identity, application, title,
// hidden flag), the picture a row shows for it, and the handle its backend reads. A
// plain value; copies share the handle.
struct MenuBarItem {
    ItemRecord record;
    // The picture a row shows: the owning application's icon on the Mac, the item's
    // own icon in a tray; absent draws the placeholder tile.
    std::optional<Image> icon;
    std::shared_ptr<const MenuBarItemHandle> handle;
    // Why this one item cannot be hidden or shown from here where others can (Turkish
    // source text), e.g. its application keeps it out of the tray itself; absent
    // otherwise.
    std::optional<std::string> hidingUnavailable;

    friend bool operator==(const MenuBarItem& a, const MenuBarItem& b) {
        if (a.record != b.record || a.icon != b.icon || a.hidingUnavailable != b.hidingUnavailable)
            return false;
        if (a.handle == b.handle) return true;
        return a.handle != nullptr && b.handle != nullptr && a.handle->sameAs(*b.handle);
    }
};

}  // namespace velomar
