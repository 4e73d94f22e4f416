#pragma once

#include "platform/BundleIdentifier.h"

#include <string_view>

namespace velomar {

// The reverse-domain prefix every bundle identifier of this application shares (lower case,
// trailing dot). Whatever we ship under must start with it, or our own status items would turn up
// in our own list.
inline constexpr std::string_view ownBundleIdentifierPrefix = "app.velomar.";
static_assert(velomarBundleIdentifier.starts_with(ownBundleIdentifierPrefix));

}  // namespace velomar
