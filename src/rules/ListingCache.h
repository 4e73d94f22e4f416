#pragma once

#include "rules/ItemRecord.h"
#include "rules/PrimaryWeights.h"
#include "rules/SortKeys.h"
#include "rules/TextWeights.h"

#include <unicode/locid.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velomar {

// What listing the same records again and again (every keystroke and every redraw of the panel)
// can carry from one call to the next: each application name's collation key, each record's
// search weights, the set memberships, and the display order of all the records.
//
// The memo follows the records of the latest update() (slot i stands for records[i]) and ICU's
// default locale: a record whose id, application or title changed is worked out again, a change
// of locale starts afresh, and names no record uses any more are dropped once the names number
// more than twice the records. So its size follows the records listed, and what comes out never
// depends on what came before.
//
// Not thread-safe: one owner uses it from one thread at a time. ItemLogic::list and filtered are
// its only intended users.
class ListingCache {
public:
    ListingCache();
    ~ListingCache();
    ListingCache(const ListingCache&) = delete;
    ListingCache& operator=(const ListingCache&) = delete;

    // Brings the memo in line with `records` and `favorites` under ICU's current default locale.
    // The indices below refer to `records` until the next update().
    void update(std::span<const ItemRecord* const> records, const IdentitySet& favorites);

    // Takes the hidden set for hidden(). The memberships are worked out again only when the set
    // differs from the previous one given.
    void updateHidden(const IdentitySet& hiddenIDs);
    // Whether records[index].id is in the hidden set of updateHidden().
    bool hidden(std::size_t index) const;

    // The search weights of records[index] (application, a space, title), made on first request.
    const TextWeights& weights(std::size_t index);
    // The weigher of the locale of the latest update(), for the pattern; made on first request.
    PrimaryWeights& primaryWeights();

    // Every record's index in display order: favourites first, then application name, then id by
    // code point; records the order does not separate keep their input order. Made on the first
    // request after a change and kept, so that a listing only picks from it.
    std::span<const std::uint32_t> order();

private:
    struct Slot;
    struct Name {
        std::string text;
        std::string key;
        bool keyed = false;
    };

    void startLocale(const icu::Locale& locale);
    bool same(const Slot& slot, const ItemRecord& record) const;
    void rebuildSlots(std::span<const ItemRecord* const> records);
    std::uint32_t nameIndex(std::string_view name);
    void dropUnusedNames();
    void makeOrder();

    icu::Locale locale_;
    std::unique_ptr<SortKeys> sortKeys_;
    std::unique_ptr<PrimaryWeights> primaryWeights_;

    std::vector<Slot> slots_;
    std::vector<Name> names_;
    // Transparent, so that looking a name up needs no copy of it.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> nameIndex_;

    IdentitySet favorites_;
    IdentitySet hiddenIDs_;
    bool hiddenKnown_ = false;
    std::vector<std::uint32_t> order_;
    bool orderKnown_ = false;
};

}  // namespace velomar
