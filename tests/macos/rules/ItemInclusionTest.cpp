/*
 * Pins which bundle identifiers have their menu items included: Velomar's own and those of Control
 * Center are left out, while a missing or empty identifier is let in.
 */
#include "macos/rules/MacItemRules.h"
#include "rules/BundleIdentity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velomar {
namespace {

TEST(ItemInclusionTest, IncludesMenuItems) {
    struct Case {
        std::optional<std::string> bundleIdentifier;
        bool expected;
    };
    // Matching ignores case and respects the dot: com.apple.controlcenter.helper is left out,
    // com.apple.controlcenterx is not. A bare app.velomar is included, unlike a bare
    // com.apple.controlcenter.
    const Case cases[] = {
        {std::nullopt, true},
        {"", true},
        {"com.example.Clock", true},
        {std::string(velomarBundleIdentifier), false},
        {"APP.Velomar.Helper", false},
        {"app.velomarx.tool", true},
        {"app.velomar", true},
        {"com.apple.controlcenter", false},
        {"com.apple.ControlCenter", false},
        {"com.apple.controlcenter.helper", false},
        {"com.apple.controlcenterx", true},
        {"com.apple.control", true},
        {"com.apple.Siri", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundleIdentifier.value_or("<none>"));
        EXPECT_EQ(MacItemRules::includesMenuItems(c.bundleIdentifier), c.expected);
    }
    // Ties the two constants together, so changing one without the other fails here.
    EXPECT_TRUE(velomarBundleIdentifier.starts_with(ownBundleIdentifierPrefix));
}

}  // namespace
}  // namespace velomar
