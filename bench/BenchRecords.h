#pragma once

#include "rules/ItemRecord.h"

#include <cstddef>
#include <vector>

namespace velomar {

// A reproducible menu bar of `count` items: a few items per application, names with mixed case,
// accents, Turkish letters and numbers, about one in ten hidden and a handful of favourites.
struct BenchRecords {
    std::vector<ItemRecord> records;
    IdentitySet hiddenIDs;
    IdentitySet favorites;

    static BenchRecords make(std::size_t count);
};

}  // namespace velomar
