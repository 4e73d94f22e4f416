#pragma once

#include "menubar/MenuBarItem.h"
#include "rules/ItemRecord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velomar {

// The items of one applied scan as the model shares them: never changed once made, so
// whoever holds one (a view between two syncs, a caller of visible()) reads it safely
// after the model has moved on to newer items. One item per identity: the merge of a
// scan makes sure of it.
class ItemTable {
public:
    ItemTable() = default;
    explicit ItemTable(std::vector<MenuBarItem> items);
    // The index and the records point into the items.
    ItemTable(const ItemTable&) = delete;
    ItemTable& operator=(const ItemTable&) = delete;

    const std::vector<MenuBarItem>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    const MenuBarItem& operator[](std::size_t place) const { return items_[place]; }

    // The place of the item with this identity (the first, should two share one).
    std::optional<std::uint32_t> find(std::string_view id) const;
    // Every item's record, place by place: what the listing rules read.
    std::span<const ItemRecord* const> records() const { return records_; }
    // The identities of the items whose record says they are possibly hidden.
    const IdentitySet& possiblyHidden() const { return possiblyHidden_; }

private:
    std::vector<MenuBarItem> items_;
    std::vector<const ItemRecord*> records_;
    IdentitySet possiblyHidden_;
    std::unordered_map<std::string_view, std::uint32_t> places_;
};

}  // namespace velomar
