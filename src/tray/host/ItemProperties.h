#pragma once

#include "tray/bus/BusValue.h"
#include "tray/host/IconPixmap.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomar {

// What Velomar reads of one StatusNotifierItem (org.kde.StatusNotifierItem), decoded from
// the answer to one GetAll. A property that is missing or of the wrong type reads as
// empty; a text is cut to `maxText` bytes (at a character boundary), so that one item
// cannot make every row, search and identity carry megabytes.
struct ItemProperties {
    static constexpr std::size_t maxText = 512;

    std::string id;
    std::string title;
    std::string category;
    // "Passive", "Active", "NeedsAttention" or whatever the item said.
    std::string status;
    std::string toolTipTitle;
    std::string iconName;
    std::string iconThemePath;
    std::vector<IconPixmap> iconPixmaps;
    // The object path of the item's com.canonical.dbusmenu; absent when it has none.
    std::optional<std::string> menu;
    bool itemIsMenu = false;

    // Decodes an a{sv} dictionary; anything but a dictionary gives an empty record.
    static ItemProperties decode(const BusValue& properties);

    friend bool operator==(const ItemProperties&, const ItemProperties&) = default;
};

// `text` cut to at most `limit` bytes without splitting a UTF-8 sequence.
std::string boundedText(std::string_view text, std::size_t limit);

}  // namespace velomar
