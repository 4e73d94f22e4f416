#include "macos/rules/MacItemRules.h"
#include "rules/BundleIdentity.h"

#include <algorithm>

namespace velomar::MacItemRules {

namespace {

constexpr std::string_view controlCenter = "com.apple.controlcenter";

// Bundle identifiers are reverse-domain ASCII; no non-ASCII letter lower-cases into either
// prefix we test, so an ASCII fold decides the same as a full Unicode one.
std::string asciiLowercase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lower;
}

}  // namespace

bool includesMenuItems(const std::optional<std::string>& bundleIdentifier) {
    if (!bundleIdentifier) return true;
    const std::string lower = asciiLowercase(*bundleIdentifier);
    if (lower.starts_with(ownBundleIdentifierPrefix)) return false;
    if (lower == controlCenter) return false;
    return !(lower.starts_with(controlCenter) && lower[controlCenter.size()] == '.');
}

}  // namespace velomar::MacItemRules
