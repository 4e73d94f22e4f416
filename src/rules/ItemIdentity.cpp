/*
 * Builds identities from a count, kept per object, of repeated pairs.
 */
#include "rules/ItemIdentity.h"

namespace velomar {

std::string ItemIdentity::next(std::string_view ownerKey, std::string_view itemID) {
    std::string id;
    id.append(ownerKey).append(separator).append(itemID);
    // A new key starts at 0: "a|b" gives "a|b|0", then "a|b|1".
    const int occurrence = occurrences_[id]++;
    id.append(separator).append(std::to_string(occurrence));
    return id;
}

}  // namespace velomar
