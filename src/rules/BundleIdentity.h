#pragma once

#include <string_view>

namespace velomar {

// The reverse-domain prefix every bundle identifier of this application shares (lower case,
// trailing dot). Whatever we ship under must start with it, or our own status items would turn up
// in our own list.
inline constexpr std::string_view ownBundleIdentifierPrefix = "app.velomar.";

// Used for the storage folder when the bundle reports no identifier.
inline constexpr std::string_view fallbackBundleIdentifier = "app.velomar.Velomar";

}  // namespace velomar
