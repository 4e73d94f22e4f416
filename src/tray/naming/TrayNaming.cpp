/*
 * Derives a tray item's owner, display texts and identity from the names its process goes by and
 * the item's own properties. The owner comes first, since `application` and `ownerKey` both read
 * it.
 */
#include "tray/naming/TrayNaming.h"

#include "rules/ItemIdentity.h"

#include <map>

namespace velomar {

TrayOwner TrayOwner::of(const std::vector<std::string>& programNames,
                        const DesktopEntries& entries) {
    TrayOwner owner;
    for (const std::string& name : programNames) {
        // Stops at the first name with an entry, while `executable` stays the first name: for {a,
        // b} with an entry only for b, the owner is b's entry with executable a.
        if (const DesktopEntries::Entry* entry = entries.forExecutable(name)) {
            owner.desktopEntry = *entry;
            break;
        }
    }
    if (!programNames.empty()) owner.executable = programNames.front();
    return owner;
}

namespace TrayNaming {

std::string application(const TrayOwner& owner, const ItemProperties& item) {
    if (owner.desktopEntry && !owner.desktopEntry->name.empty()) return owner.desktopEntry->name;
    if (!owner.executable.empty()) return owner.executable;
    return item.id;
}

std::string title(const ItemProperties& item) {
    if (!item.title.empty()) return item.title;
    if (!item.toolTipTitle.empty()) return item.toolTipTitle;
    return item.id;
}

std::string ownerKey(const TrayOwner& owner, const ItemProperties& item) {
    // An entry without a name still gives the key, though `application` passes over it.
    if (owner.desktopEntry) return owner.desktopEntry->id;
    if (!owner.executable.empty()) return owner.executable;
    return item.id;
}

std::vector<std::string> identities(const std::vector<Keyed>& items) {
    ItemIdentity identity;
    std::vector<std::string> ids;
    ids.reserve(items.size());
    for (const Keyed& item : items) ids.push_back(identity.next(item.ownerKey, item.itemID));
    return ids;
}

}  // namespace TrayNaming

}  // namespace velomar
