#pragma once

#include "macos/services/Workspace.h"
#include "platform/Identifiers.h"
#include "platform/Image.h"
#include "platform/Rect.h"
#include "platform/Value.h"
#include "rules/ItemRecord.h"

#include <optional>

namespace velomar {

// One status item found through the Accessibility interface. A plain value that holds strong
// references to the element and the owning application. `windowID` and `windowOwnerPID` are
// both present (the item is tied to a window) or both absent.
struct DiscoveredItem {
    ItemRecord record;
    // The item's own element (role "AXMenuBarItem"); pressing it opens the item's menu.
    ElementRef element;
    // The owning application's icon, not the status item's picture.
    std::optional<Image> icon;
    // Window-server coordinates; absent when neither Accessibility nor a window gave one.
    std::optional<Rect> frame;
    // The application whose extras menu bar holds the item.
    RunningApplicationRef owner;
    std::optional<WindowID> windowID;
    // The owner's process, or a host process (Control Center) that draws the window for it.
    std::optional<ProcessID> windowOwnerPID;

    // Element and owner compare by identity, as the platform compares its objects.
    friend bool operator==(const DiscoveredItem&, const DiscoveredItem&) = default;
};

}  // namespace velomar
