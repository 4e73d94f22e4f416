/*
 * Builds its lookups once, in the constructor, as pointers and views into items_; items_ must
 * therefore never grow or be reassigned.
 */
#include "model/ItemTable.h"

namespace velomar {

ItemTable::ItemTable(std::vector<MenuBarItem> items) : items_(std::move(items)) {
    records_.reserve(items_.size());
    places_.reserve(items_.size());
    for (std::uint32_t place = 0; place < items_.size(); ++place) {
        const ItemRecord& record = items_[place].record;
        records_.push_back(&record);
        // try_emplace leaves an existing entry alone, so with identities a, b, a the key a stays
        // at 0.
        places_.try_emplace(record.id, place);
        if (record.possiblyHidden) possiblyHidden_.insert(record.id);
    }
}

std::optional<std::uint32_t> ItemTable::find(std::string_view id) const {
    if (const auto found = places_.find(id); found != places_.end()) return found->second;
    return std::nullopt;
}

}  // namespace velomar
