#include "rules/ItemLogic.h"
#include "rules/SortKeys.h"
#include "rules/TextSearch.h"

#include <algorithm>
#include <optional>
#include <span>
#include <unordered_map>

namespace velomar::ItemLogic {

namespace {

struct SortEntry {
    bool favorite;
    const std::string* applicationKey;
    const ItemRecord* record;
};

bool before(const SortEntry& a, const SortEntry& b) {
    if (a.favorite != b.favorite) return a.favorite;
    if (const int order = a.applicationKey->compare(*b.applicationKey); order != 0) {
        return order < 0;
    }
    // UTF-8 bytes compare in code-point order.
    return a.record->id < b.record->id;
}

// Search and order over borrowed records, so that list() can choose records without copying them
// twice. `query` is already trimmed.
std::vector<ItemRecord> searchAndOrder(std::span<const ItemRecord* const> candidates,
                                       std::string_view query, bool hiddenOnly,
                                       const IdentitySet& favorites) {
    const icu::Locale& locale = icu::Locale::getDefault();
    std::optional<TextSearch> search;
    if (!query.empty()) search.emplace(query, locale);

    std::vector<const ItemRecord*> kept;
    kept.reserve(candidates.size());
    for (const ItemRecord* record : candidates) {
        if (hiddenOnly && !record->possiblyHidden) continue;
        if (search && !search->foundIn(record->application, record->title)) continue;
        kept.push_back(record);
    }

    // Many records share an application, so each distinct name is collated once.
    SortKeys sortKeys(locale);
    std::unordered_map<std::string_view, std::string> keyOf;
    std::vector<SortEntry> entries;
    entries.reserve(kept.size());
    for (const ItemRecord* record : kept) {
        auto [it, inserted] = keyOf.try_emplace(record->application);
        if (inserted) it->second = sortKeys.key(record->application);
        entries.push_back({favorites.contains(record->id), &it->second, record});
    }
    std::stable_sort(entries.begin(), entries.end(), before);

    std::vector<ItemRecord> result;
    result.reserve(entries.size());
    for (const SortEntry& entry : entries) result.push_back(*entry.record);
    return result;
}

}  // namespace

std::vector<ItemRecord> filtered(const std::vector<ItemRecord>& records, std::string_view query,
                                 bool hiddenOnly, const IdentitySet& favorites) {
    std::vector<const ItemRecord*> candidates;
    candidates.reserve(records.size());
    for (const ItemRecord& record : records) candidates.push_back(&record);
    return searchAndOrder(candidates, TextSearch::trimmed(query), hiddenOnly, favorites);
}

std::vector<ItemRecord> list(const std::vector<ItemRecord>& records, std::string_view query,
                             bool hiddenOnly, const IdentitySet& hiddenIDs,
                             const IdentitySet& favorites) {
    const std::string_view trimmed = TextSearch::trimmed(query);
    std::vector<const ItemRecord*> candidates;
    candidates.reserve(records.size());
    for (const ItemRecord& record : records) {
        // A search covers visible and hidden items together, whatever the list choice.
        if (!trimmed.empty() || hiddenIDs.contains(record.id) == hiddenOnly) {
            candidates.push_back(&record);
        }
    }
    return searchAndOrder(candidates, trimmed, false, favorites);
}

}  // namespace velomar::ItemLogic
