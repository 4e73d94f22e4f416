#pragma once

#include "rules/ItemRecord.h"

#include <string>
#include <vector>

namespace velomar {

using Ids = std::vector<std::string>;

// The identities of `records`, in order: what a listing test compares.
inline Ids idsOf(const std::vector<ItemRecord>& records) {
    Ids ids;
    for (const auto& record : records) ids.push_back(record.id);
    return ids;
}

}  // namespace velomar
