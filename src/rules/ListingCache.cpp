#include "rules/ListingCache.h"

#include "rules/CollationLocale.h"

#include <algorithm>
#include <limits>

namespace velomar {

namespace {

constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

}  // namespace

// One record as last seen, with what was worked out for it.
struct ListingCache::Slot {
    std::string id;
    std::string application;
    std::string title;
    std::uint32_t name = none;
    bool favorite = false;
    bool hidden = false;
    bool weighed = false;
    TextWeights weights;
};

ListingCache::ListingCache() = default;

ListingCache::~ListingCache() = default;

void ListingCache::startLocale(const icu::Locale& locale) {
    locale_ = locale;
    sortKeys_ = std::make_unique<SortKeys>(locale);
    // Built on the first search: a list without one never needs it.
    primaryWeights_.reset();
    slots_.clear();
    names_.clear();
    nameIndex_.clear();
    hiddenKnown_ = false;
    orderKnown_ = false;
}

bool ListingCache::same(const Slot& slot, const ItemRecord& record) const {
    return slot.id == record.id && slot.application == record.application &&
           slot.title == record.title;
}

void ListingCache::update(std::span<const ItemRecord* const> records,
                          const IdentitySet& favorites) {
    const icu::Locale locale = collationLocale();
    if (!sortKeys_ || locale != locale_) startLocale(locale);

    if (favorites != favorites_) {
        favorites_ = favorites;
        for (Slot& slot : slots_) slot.favorite = favorites_.contains(slot.id);
        orderKnown_ = false;
    }

    bool unchanged = records.size() == slots_.size();
    for (std::size_t i = 0; unchanged && i < records.size(); ++i) {
        unchanged = same(slots_[i], *records[i]);
    }
    if (unchanged) return;
    rebuildSlots(records);
    orderKnown_ = false;
    // Every slot uses one name, so this bounds the names by the records.
    if (names_.size() > 2 * slots_.size() + 64) dropUnusedNames();
}

void ListingCache::rebuildSlots(std::span<const ItemRecord* const> records) {
    // A record keeps its slot when it stays in place; when records come and go around it, it is
    // found again by its id.
    std::vector<Slot> old = std::move(slots_);
    std::vector<std::uint32_t> source(records.size(), none);
    std::vector<bool> taken(old.size(), false);
    std::unordered_map<std::string_view, std::uint32_t> byID;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i < old.size() && same(old[i], *records[i])) {
            source[i] = std::uint32_t(i);
            taken[i] = true;
        }
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (source[i] != none) continue;
        if (byID.empty()) {
            byID.reserve(old.size());
            for (std::uint32_t j = 0; j < old.size(); ++j) byID.try_emplace(old[j].id, j);
        }
        const auto found = byID.find(records[i]->id);
        if (found == byID.end()) continue;
        const std::uint32_t j = found->second;
        if (!taken[j] && same(old[j], *records[i])) {
            source[i] = j;
            taken[j] = true;
        }
    }
    byID.clear();  // its keys view the old slots, which move next

    slots_.clear();
    slots_.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (source[i] != none) {
            slots_.push_back(std::move(old[source[i]]));
            continue;
        }
        const ItemRecord& record = *records[i];
        Slot& slot = slots_.emplace_back();
        slot.id = record.id;
        slot.application = record.application;
        slot.title = record.title;
        slot.name = nameIndex(record.application);
        slot.favorite = favorites_.contains(record.id);
        slot.hidden = hiddenKnown_ && hiddenIDs_.contains(record.id);
    }
}

std::uint32_t ListingCache::nameIndex(std::string_view name) {
    if (const auto found = nameIndex_.find(name); found != nameIndex_.end()) return found->second;
    const auto index = std::uint32_t(names_.size());
    names_.push_back({std::string(name), {}, false});
    nameIndex_.emplace(std::string(name), index);
    return index;
}

void ListingCache::dropUnusedNames() {
    std::vector<std::uint32_t> remap(names_.size(), none);
    std::vector<Name> kept;
    for (Slot& slot : slots_) {
        if (remap[slot.name] == none) {
            remap[slot.name] = std::uint32_t(kept.size());
            kept.push_back(std::move(names_[slot.name]));
        }
        slot.name = remap[slot.name];
    }
    names_ = std::move(kept);
    nameIndex_.clear();
    for (std::uint32_t i = 0; i < names_.size(); ++i) nameIndex_.emplace(names_[i].text, i);
}

void ListingCache::updateHidden(const IdentitySet& hiddenIDs) {
    if (hiddenKnown_ && hiddenIDs == hiddenIDs_) return;
    hiddenIDs_ = hiddenIDs;
    for (Slot& slot : slots_) slot.hidden = hiddenIDs_.contains(slot.id);
    hiddenKnown_ = true;
}

bool ListingCache::hidden(std::size_t index) const { return slots_[index].hidden; }

const TextWeights& ListingCache::weights(std::size_t index) {
    Slot& slot = slots_[index];
    if (!slot.weighed) {
        primaryWeights_->weigh(slot.application, slot.title, slot.weights);
        slot.weighed = true;
    }
    return slot.weights;
}

PrimaryWeights& ListingCache::primaryWeights() {
    if (!primaryWeights_) primaryWeights_ = std::make_unique<PrimaryWeights>(locale_);
    return *primaryWeights_;
}

std::span<const std::uint32_t> ListingCache::order() {
    if (!orderKnown_) {
        makeOrder();
        orderKnown_ = true;
    }
    return order_;
}

void ListingCache::makeOrder() {
    // Rank the names in use by their keys, so that sorting the records compares integers rather
    // than keys. Names whose keys are equal share a rank, so that the id decides between them.
    std::vector<bool> used(names_.size(), false);
    for (const Slot& slot : slots_) used[slot.name] = true;
    std::vector<std::uint32_t> byKey;
    for (std::uint32_t index = 0; index < names_.size(); ++index) {
        if (!used[index]) continue;
        byKey.push_back(index);
        Name& name = names_[index];
        if (!name.keyed) {
            name.key = sortKeys_->key(name.text);
            name.keyed = true;
        }
    }
    std::sort(byKey.begin(), byKey.end(),
              [&](std::uint32_t a, std::uint32_t b) { return names_[a].key < names_[b].key; });
    std::vector<std::uint32_t> rank(names_.size());
    for (std::size_t i = 0, r = 0; i < byKey.size(); ++i) {
        if (i > 0 && names_[byKey[i]].key != names_[byKey[i - 1]].key) r = i;
        rank[byKey[i]] = std::uint32_t(r);
    }

    struct Entry {
        // Favourites first, then the rank of the application name.
        std::uint64_t order;
        std::uint32_t index;
    };
    std::vector<Entry> entries;
    entries.reserve(slots_.size());
    for (std::uint32_t index = 0; index < slots_.size(); ++index) {
        const Slot& slot = slots_[index];
        const std::uint64_t notFavorite = slot.favorite ? 0 : 1;
        entries.push_back({notFavorite << 32 | rank[slot.name], index});
    }
    // The index as last test keeps the input order of records that nothing else separates, as a
    // stable sort would.
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.order != b.order) return a.order < b.order;
        // UTF-8 bytes compare in code-point order.
        if (const int byID = slots_[a.index].id.compare(slots_[b.index].id); byID != 0) {
            return byID < 0;
        }
        return a.index < b.index;
    });
    order_.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) order_[i] = entries[i].index;
}

}  // namespace velomar
