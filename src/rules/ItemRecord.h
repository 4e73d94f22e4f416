#pragma once

#include <functional>
#include <set>
#include <string>

namespace velomar {

// A set of item identities (ItemRecord::id): favourites, the hidden set, recently moved items.
// Transparent comparison so that lookups by string_view need no copy.
using IdentitySet = std::set<std::string, std::less<>>;

// The identity and texts of one menu bar extra: enough to compare, search and sort it without
// going back to the accessibility element or the window server.
struct ItemRecord {
    // Owner key, item identifier and occurrence number joined by "|"; stable across scans.
    std::string id;
    // The owning application's display name.
    std::string application;
    // The item's own text.
    std::string title;
    // The frame is absent or empty, not wholly on one screen, or overlaps a camera housing.
    bool possiblyHidden = false;

    friend bool operator==(const ItemRecord&, const ItemRecord&) = default;
};

}  // namespace velomar
