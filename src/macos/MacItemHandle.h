#pragma once

#include "macos/discovery/DiscoveredItem.h"
#include "menubar/MenuBarItem.h"

namespace velomar {

// What the Mac's menu bar keeps of a listed item: the item as discovery found it (its
// accessibility element, owner, window and frame), read by nobody but MacMenuBar.
struct MacItemHandle final : MenuBarItemHandle {
    explicit MacItemHandle(DiscoveredItem found) : item(std::move(found)) {}

    bool sameAs(const MenuBarItemHandle& other) const override {
        const auto* mac = dynamic_cast<const MacItemHandle*>(&other);
        return mac != nullptr && mac->item == item;
    }

    DiscoveredItem item;
};

}  // namespace velomar
