#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace velomar {

// Gives the items of one scan their identities (ItemRecord::id): the owner's key, the
// item's own identifier and the number of earlier items with the same two, joined by
// "|". Favourites and the hidden set are stored by these, on every backend, so a
// scan that meets the same items in the same order gives them the same identities.
class ItemIdentity {
public:
    static constexpr std::string_view separator = "|";

    // The identity of the next item of `ownerKey` with `itemID` in this scan.
    std::string next(std::string_view ownerKey, std::string_view itemID);

private:
    std::unordered_map<std::string, int> occurrences_;
};

}  // namespace velomar
