#include "rules/CollationLocale.h"
#include "rules/ItemLogic.h"
#include "rules/ListingCache.h"
#include "rules/SortKeys.h"
#include "rules/TextSearch.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace velomar::ItemLogic {

namespace {

// --- One call, no memo -------------------------------------------------------------------
// Everything here is worked out for the records at hand and thrown away: a memo would only add
// the cost of copying every record into it.

struct SortEntry {
    // Favourites first, then the rank of the application name among the names being listed.
    std::uint64_t order;
    const ItemRecord* record;
};

bool before(const SortEntry& a, const SortEntry& b) {
    if (a.order != b.order) return a.order < b.order;
    // UTF-8 bytes compare in code-point order.
    return a.record->id < b.record->id;
}

// Search and order over borrowed records, so that list() can choose records without copying them
// twice. `query` is already trimmed.
std::vector<ItemRecord> searchAndOrder(std::span<const ItemRecord* const> candidates,
                                       std::string_view query, bool hiddenOnly,
                                       const IdentitySet& favorites) {
    const icu::Locale locale = collationLocale();
    std::optional<TextSearch> search;
    if (!query.empty()) search.emplace(query, locale);

    std::vector<const ItemRecord*> kept;
    kept.reserve(candidates.size());
    for (const ItemRecord* record : candidates) {
        if (hiddenOnly && !record->possiblyHidden) continue;
        if (search && !search->foundIn(record->application, record->title)) continue;
        kept.push_back(record);
    }

    // Collate each distinct application name once and rank the names, so that sorting the
    // records compares integers rather than collation keys.
    std::unordered_map<std::string_view, std::uint32_t> nameIndex;
    nameIndex.reserve(kept.size());
    std::vector<std::uint32_t> nameOf;
    nameOf.reserve(kept.size());
    for (const ItemRecord* record : kept) {
        const auto next = std::uint32_t(nameIndex.size());
        nameOf.push_back(nameIndex.try_emplace(record->application, next).first->second);
    }
    SortKeys sortKeys(locale);
    std::vector<std::string> keys(nameIndex.size());
    for (const auto& [name, index] : nameIndex) keys[index] = sortKeys.key(name);
    std::vector<std::uint32_t> byKey(keys.size());
    for (std::uint32_t i = 0; i < byKey.size(); ++i) byKey[i] = i;
    std::sort(byKey.begin(), byKey.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    // Names whose keys are equal share a rank, so that the id decides between them.
    std::vector<std::uint32_t> rank(keys.size());
    for (std::size_t i = 0, r = 0; i < byKey.size(); ++i) {
        if (i > 0 && keys[byKey[i]] != keys[byKey[i - 1]]) r = i;
        rank[byKey[i]] = std::uint32_t(r);
    }

    std::vector<SortEntry> entries;
    entries.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::uint64_t notFavorite = favorites.contains(kept[i]->id) ? 0 : 1;
        entries.push_back({notFavorite << 32 | rank[nameOf[i]], kept[i]});
    }
    std::stable_sort(entries.begin(), entries.end(), before);

    std::vector<ItemRecord> result;
    result.reserve(entries.size());
    for (const SortEntry& entry : entries) result.push_back(*entry.record);
    return result;
}

// --- With a memo ---------------------------------------------------------------------------

// The places of the records `keep(index)` accepts, picked from the cache's display order of all
// the records.
template <typename Keep>
std::vector<std::uint32_t> picked(std::size_t count, ListingCache& cache, Keep keep) {
    std::vector<std::uint32_t> chosen;
    chosen.reserve(count);
    for (const std::uint32_t index : cache.order()) {
        if (keep(index)) chosen.push_back(index);
    }
    return chosen;
}

// `query` is already trimmed; `keep` makes the cheaper choices before the search.
template <typename Keep>
std::vector<std::uint32_t> pickedAndSearched(std::span<const ItemRecord* const> records,
                                             std::string_view query, ListingCache& cache,
                                             Keep keep) {
    if (query.empty()) return picked(records.size(), cache, keep);
    TextSearch search(query, cache.primaryWeights());
    return picked(records.size(), cache, [&](std::uint32_t index) {
        const ItemRecord& record = *records[index];
        return keep(index) &&
               search.foundIn(cache.weights(index), record.application, record.title);
    });
}

std::vector<const ItemRecord*> borrowed(const std::vector<ItemRecord>& records) {
    std::vector<const ItemRecord*> pointers;
    pointers.reserve(records.size());
    for (const ItemRecord& record : records) pointers.push_back(&record);
    return pointers;
}

std::vector<ItemRecord> copied(const std::vector<ItemRecord>& records,
                               const std::vector<std::uint32_t>& places) {
    std::vector<ItemRecord> result;
    result.reserve(places.size());
    for (const std::uint32_t index : places) result.push_back(records[index]);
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

std::vector<ItemRecord> filtered(const std::vector<ItemRecord>& records, std::string_view query,
                                 bool hiddenOnly, const IdentitySet& favorites,
                                 ListingCache& cache) {
    const std::vector<const ItemRecord*> pointers = borrowed(records);
    cache.update(pointers, favorites);
    return copied(
        records,
        pickedAndSearched(pointers, TextSearch::trimmed(query), cache, [&](std::uint32_t index) {
            return !hiddenOnly || records[index].possiblyHidden;
        }));
}

std::vector<ItemRecord> list(const std::vector<ItemRecord>& records, std::string_view query,
                             bool hiddenOnly, const IdentitySet& hiddenIDs,
                             const IdentitySet& favorites) {
    const std::string_view trimmed = TextSearch::trimmed(query);
    std::vector<const ItemRecord*> candidates;
    candidates.reserve(records.size());
    if (!trimmed.empty()) {
        // A search covers visible and hidden items together, whatever the list choice.
        for (const ItemRecord& record : records) candidates.push_back(&record);
    } else {
        // One hash per record rather than a walk down the tree of ids.
        const std::unordered_set<std::string_view> hidden(hiddenIDs.begin(), hiddenIDs.end());
        for (const ItemRecord& record : records) {
            if (hidden.contains(record.id) == hiddenOnly) candidates.push_back(&record);
        }
    }
    return searchAndOrder(candidates, trimmed, false, favorites);
}

std::vector<ItemRecord> list(const std::vector<ItemRecord>& records, std::string_view query,
                             bool hiddenOnly, const IdentitySet& hiddenIDs,
                             const IdentitySet& favorites, ListingCache& cache) {
    return copied(records,
                  listPlaces(borrowed(records), query, hiddenOnly, hiddenIDs, favorites, cache));
}

std::vector<std::uint32_t> listPlaces(std::span<const ItemRecord* const> records,
                                      std::string_view query, bool hiddenOnly,
                                      const IdentitySet& hiddenIDs, const IdentitySet& favorites,
                                      ListingCache& cache) {
    const std::string_view trimmed = TextSearch::trimmed(query);
    cache.update(records, favorites);
    // A search covers visible and hidden items together, whatever the list choice.
    if (!trimmed.empty()) {
        return pickedAndSearched(records, trimmed, cache, [](std::uint32_t) { return true; });
    }
    cache.updateHidden(hiddenIDs);
    return picked(records.size(), cache,
                  [&](std::uint32_t index) { return cache.hidden(index) == hiddenOnly; });
}

}  // namespace velomar::ItemLogic
