/*
 * Matches known items to fresh ones by id through a temporary index.
 */
#include "menubar/MenuBar.h"

#include <string_view>
#include <unordered_map>

namespace velomar {

std::vector<MenuBarItem> MenuBar::Scan::reread(const std::vector<MenuBarItem>& fresh,
                                               std::vector<MenuBarItem> known) {
    // Keys and pointers refer into `fresh`, so nothing is copied until a match.
    std::unordered_map<std::string_view, const MenuBarItem*> byID;
    byID.reserve(fresh.size());
    // With duplicate ids, emplace keeps the first.
    for (const MenuBarItem& item : fresh) byID.emplace(item.record.id, &item);
    for (MenuBarItem& item : known) {
        if (auto found = byID.find(item.record.id); found != byID.end()) item = *found->second;
    }
    return known;
}

}  // namespace velomar
