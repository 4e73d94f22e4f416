#pragma once

#include "platform/Identifiers.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "rules/ItemRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

// Pure rules over item records and rectangles. Nothing here keeps state or touches the platform
// apart from ICU's collation; every function may run on any thread. The listing overloads that
// take a ListingCache keep their memo there: the same results, faster when called again with the
// same records, and as thread-bound as the cache.
//
// Text rules follow ICU's default locale at the time of the call (icu::Locale::getDefault()),
// except that the POSIX pseudo-locale of a "C" environment collates like the root locale.
namespace velomar {
class ListingCache;
}

namespace velomar::ItemLogic {

// The records the panel lists, in display order. An empty (after trimming) query lists the
// records whose membership in `hiddenIDs` equals `hiddenOnly`; a non-empty query searches
// visible and hidden records together, whatever `hiddenOnly` says.
std::vector<ItemRecord> list(const std::vector<ItemRecord>& records, std::string_view query,
                             bool hiddenOnly, const IdentitySet& hiddenIDs,
                             const IdentitySet& favorites);
// The same with a memo carried from call to call: for a caller that lists the same records again
// and again (each keystroke, each redraw).
std::vector<ItemRecord> list(const std::vector<ItemRecord>& records, std::string_view query,
                             bool hiddenOnly, const IdentitySet& hiddenIDs,
                             const IdentitySet& favorites, ListingCache& cache);
// The same listing for a caller that keeps its records inside items of its own: `records` points
// at them, and the result holds the places in `records` of the records listed, in display order.
std::vector<std::uint32_t> listPlaces(std::span<const ItemRecord* const> records,
                                      std::string_view query, bool hiddenOnly,
                                      const IdentitySet& hiddenIDs, const IdentitySet& favorites,
                                      ListingCache& cache);

// Search and order: keeps the records that match the trimmed query (application + " " + title,
// case-, diacritic-insensitive and locale-aware) and, with `hiddenOnly`, are possiblyHidden; then
// sorts them stably: favourites first, application name Finder-style, then id by code point.
std::vector<ItemRecord> filtered(const std::vector<ItemRecord>& records, std::string_view query,
                                 bool hiddenOnly, const IdentitySet& favorites);
std::vector<ItemRecord> filtered(const std::vector<ItemRecord>& records, std::string_view query,
                                 bool hiddenOnly, const IdentitySet& favorites,
                                 ListingCache& cache);

// Merges a fresh scan with the previously known items. Every live fresh item is in the result
// once (a later fresh item wins over an earlier one of the same identity); a cached item survives
// only while its identity is in `hiddenIDs` and it is alive, and the first cached item of an
// identity wins. `isAlive` is asked about a cached item only once its identity has passed.
// The result is in first-seen order (cached survivors, then new fresh items); callers that need
// display order go through list(). The items are moved into the result: pass the lists as
// rvalues when they are not needed afterwards.
//
// `id(item)` yields the identity (anything convertible to std::string_view); `isAlive(item)` a
// bool. Item needs only to be movable.
template <typename Item, typename IdFn, typename AliveFn>
std::vector<Item> mergeDiscovered(std::vector<Item> fresh, std::vector<Item> cached,
                                  const IdentitySet& hiddenIDs, IdFn id, AliveFn isAlive) {
    // An identity the item holds is looked up in place; one made on the fly is kept.
    using Identity = std::conditional_t<std::is_lvalue_reference_v<decltype(id(fresh.front()))>,
                                        std::string_view, std::string>;
    std::vector<Item*> slots;
    std::unordered_map<Identity, std::size_t> slotOf;
    slots.reserve(fresh.size() + cached.size());
    slotOf.reserve(fresh.size() + cached.size());

    for (Item& item : cached) {
        Identity identity(std::string_view(id(item)));
        if (!hiddenIDs.contains(std::string_view(identity)) || !isAlive(item)) continue;
        if (slotOf.try_emplace(std::move(identity), slots.size()).second) slots.push_back(&item);
    }
    for (Item& item : fresh) {
        if (!isAlive(item)) continue;
        auto [it, inserted] =
            slotOf.try_emplace(Identity(std::string_view(id(item))), slots.size());
        if (inserted) {
            slots.push_back(&item);
        } else {
            slots[it->second] = &item;
        }
    }

    // Each item sits in one slot at most, so none is moved twice.
    std::vector<Item> merged;
    merged.reserve(slots.size());
    for (Item* item : slots) merged.push_back(std::move(*item));
    return merged;
}

}  // namespace velomar::ItemLogic
