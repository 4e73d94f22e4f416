#pragma once

#include "menubar/MenuBarItem.h"

#include <string_view>

namespace velomar {

// What one row of the item list shows: the item and its three per-item flags, as the
// panel derives them from the model. The item belongs to the list model's snapshot of
// the model's items; a RowValues is read at once, never kept.
struct RowValues {
    const MenuBarItem& item;
    bool favorite = false;
    bool hidden = false;
    // This item's icon is being moved right now.
    bool moving = false;
    // Why this item cannot be hidden or shown here (Turkish source text): the item's own
    // reason, else the menu bar's for every item; empty where it can.
    std::string_view hidingUnavailable;
};

// A row's four controls, in reading order.
enum class RowControl { open, visibility, chevron, favorite };
inline constexpr RowControl rowControls[] = {RowControl::open, RowControl::visibility,
                                             RowControl::chevron, RowControl::favorite};

}  // namespace velomar
