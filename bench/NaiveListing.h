#pragma once

#include "rules/ItemRecord.h"

#include <string_view>
#include <vector>

namespace velomar {

// The straightforward listing the real one is measured against: the same records in the same
// order, but one collator comparison per sort comparison and a new ICU search per record.
class NaiveListing {
public:
    static std::vector<ItemRecord> list(const std::vector<ItemRecord>& records,
                                        std::string_view query, bool hiddenOnly,
                                        const IdentitySet& hiddenIDs, const IdentitySet& favorites);
};

}  // namespace velomar
