#pragma once

#include "tray/bus/BusValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomar {

// One entry of a com.canonical.dbusmenu layout, as Velomar draws it.
struct MenuEntry {
    enum class Toggle { none, checkmark, radio };

    std::int32_t id = 0;
    // The label as sent, with the menu's mnemonic underscores ("_Open", "a__b").
    std::string label;
    bool separator = false;
    bool enabled = true;
    bool visible = true;
    Toggle toggle = Toggle::none;
    // 1 on, 0 off, -1 neither (a mixed state).
    int toggleState = 0;
    std::string iconName;
    // A PNG file's bytes.
    std::vector<std::uint8_t> iconData;
    // The entry opens a submenu ("children-display" is "submenu" or it has children);
    // the children may still have to be asked for.
    bool submenu = false;
    std::vector<MenuEntry> children;

    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

// A decoded GetLayout answer. Any process can serve a menu, so decoding is bounded: at
// most `maxEntries` entries in all and `maxDepth` levels; an entry whose id repeats one of
// its ancestors' (a cycle a lazily served menu could make endless) is left out with
// everything below it. What was cut is counted, so a caller can tell.
struct MenuLayout {
    static constexpr std::size_t maxEntries = 2000;
    static constexpr int maxDepth = 24;
    static constexpr std::size_t maxIconData = 256 * 1024;

    std::uint32_t revision = 0;
    MenuEntry root;
    std::size_t entriesLeftOut = 0;

    // `reply` is the (u, (ia{sv}av)) answer. `ancestors` are the ids above the root
    // asked for (a submenu fetched on its own), which count towards depth and cycles.
    // Absent when the reply is not a layout at all.
    static std::optional<MenuLayout> decode(const BusValue& reply,
                                            const std::vector<std::int32_t>& ancestors = {});
};

// The label in Qt's notation: the first mnemonic "_x" becomes "&x", "__" a plain
// underscore, and a literal "&" is doubled so that it is not taken for a mnemonic.
std::string qtMenuText(std::string_view label);

}  // namespace velomar
