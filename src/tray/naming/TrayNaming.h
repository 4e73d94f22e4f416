#pragma once

#include "tray/naming/DesktopEntries.h"
#include "tray/host/ItemProperties.h"

#include <optional>
#include <string>
#include <vector>

namespace velomar {

// Who put a tray item there, as far as its process tells.
struct TrayOwner {
    // The desktop entry of the owner's program, when one starts it.
    std::optional<DesktopEntries::Entry> desktopEntry;
    // The program's file name (a script's, for an interpreter).
    std::string executable;

    // From the names the process goes by (processProgramNames), first match winning.
    static TrayOwner of(const std::vector<std::string>& programNames,
                        const DesktopEntries& entries);

    friend bool operator==(const TrayOwner&, const TrayOwner&) = default;
};

namespace TrayNaming {

// The row's application: the desktop entry's Name=, else the program's name, else the
// item's Id.
std::string application(const TrayOwner& owner, const ItemProperties& item);
// The row's title: the item's Title, else its tool tip's title, else its Id.
std::string title(const ItemProperties& item);
// The first part of the identity: the desktop id, else the program, else the item's Id.
std::string ownerKey(const TrayOwner& owner, const ItemProperties& item);

// Identities for items in a stable order (the order they registered): ownerKey, Id and
// the number of earlier items with the same two (see ItemIdentity).
struct Keyed {
    std::string ownerKey;
    std::string itemID;
};
std::vector<std::string> identities(const std::vector<Keyed>& items);

}  // namespace TrayNaming

}  // namespace velomar
