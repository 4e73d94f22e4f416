/*
 * Checks where the program's own status items land and how a person's drag moves one. The first
 * item created takes the place the scenario remembers and later ones go to the left end, so the
 * order of the createStatusItem calls matters. A drag goes through the desktop as press, move and
 * release; the frame follows the pointer while lifted and settles beside a neighbour on release.
 */
#include "support/SimWorld.h"

#include <gtest/gtest.h>

namespace velomar::sim {
namespace {

using test::SimWorld;

// Spans x 664 to 848, in the top-left coordinates that window frames use.
constexpr Rect housing(664, 0, 184, 38);

// The place is pasted in as raw JSON, so "null" becomes a JSON null and not a string.
Scenario withPlace(std::string_view place) {
    return Scenario::parse(std::string(R"({"self": {"statusItemPlace": )") + std::string(place) +
                           R"(}, "applications": [
        {"pid": 7, "statusItems": [{"width": 100}, {"width": 50}]},
        {"pid": 8, "statusItems": [{"width": 30}]}]})");
}

TEST(OwnItemPlaceTest, TheFirstOwnItemTakesItsRememberedPlaceLaterOnesTheLeftEnd) {
    struct Case {
        const char* place;
        Rect icon;
    };
    // On the default 1440-point screen the other items start at 1340, 1290 and 1260. Left of item
    // 0 is 1340 - 24 = 1316 and left of item 1 is 1290 - 24 = 1266. A neighbour that cannot be
    // found means the left end, 1260 - 24 = 1236.
    const Case cases[] = {
        {R"({"leftOf": {"pid": 7, "item": 0}})", Rect(1316, 0, 24, 24)},
        {R"({"leftOf": {"pid": 7, "item": 1}})", Rect(1266, 0, 24, 24)},
        {R"({"leftOf": {"pid": 9}})", Rect(1236, 0, 24, 24)},             // not running
        {R"({"leftOf": {"pid": 7, "item": 5}})", Rect(1236, 0, 24, 24)},  // no such item
        {"null", Rect(1236, 0, 24, 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        SimWorld world(withPlace(c.place));
        auto icon = world.platform.statusBar.createStatusItem(squareStatusItemLength);
        auto separator = world.platform.statusBar.createStatusItem(100);
        const auto mine = world.desktop.ownStatusWindows();
        ASSERT_EQ(mine.size(), 2u);
        EXPECT_EQ(mine[0].frame, c.icon);
        // The widths to its right add up to the same sum wherever the icon went: 1440 - 180 - 24 -
        // 100 = 1136.
        EXPECT_EQ(mine[1].frame.minX(), 1136);  // the left end
    }
}

TEST(OwnItemPlaceTest, ShippedDesktopsPlaceVelomarAsTheyPromise) {
    {
        SimWorld world(Scenario::defaultDesktop());
        auto icon = world.platform.statusBar.createStatusItem(squareStatusItemLength);
        // Right of the housing, just left of the system items.
        EXPECT_EQ(world.desktop.ownStatusWindows().front().frame, Rect(1188, 0, 24, 38));
        EXPECT_TRUE(world.desktop.trusted());
    }
    {
        SimWorld world(Scenario::crowdedNotchDesktop());
        auto icon = world.platform.statusBar.createStatusItem(squareStatusItemLength);
        const Rect frame = world.desktop.ownStatusWindows().front().frame;
        EXPECT_TRUE(housing.contains(frame)) << frame.text();
    }
    {
        SimWorld world(Scenario::untrustedDesktop());
        EXPECT_FALSE(world.desktop.trusted());
        EXPECT_FALSE(world.platform.accessibility.isProcessTrusted());
    }
}

// A person frees an icon from behind the housing with a Command-drag, moved by the
// same physics as a synthetic drag.
TEST(OwnItemPlaceTest, ACommandDragByThePersonMovesAnIcon) {
    SimWorld world(Scenario::crowdedNotchDesktop());
    auto icon = world.platform.statusBar.createStatusItem(squareStatusItemLength);
    // The press is at the middle of the icon, so the middle of the lifted frame should sit at the
    // pointer's x.
    const Point start{world.desktop.ownStatusWindows().front().frame.midX(), 10};

    // Without Command a press lifts nothing.
    world.desktop.userMouseDown(start, 0);
    world.desktop.userMouseDragged({1000, 12});
    world.desktop.userMouseUp({1000, 12});
    EXPECT_TRUE(housing.contains(world.desktop.ownStatusWindows().front().frame));

    world.desktop.userMouseDown(start, event_flag::command);
    EXPECT_EQ(world.platform.input.pressedMouseButtons(), 1u);
    world.desktop.userMouseDragged({1000, 12});
    auto lifted = world.desktop.ownStatusWindows().front();
    EXPECT_TRUE(lifted.lifted);
    EXPECT_EQ(lifted.frame.midX(), 1000);
    // Dropped on the left half of the Clock item (1336–1512): left of it.
    world.desktop.userMouseUp({1340, 12});
    const auto dropped = world.desktop.ownStatusWindows().front();
    EXPECT_FALSE(dropped.lifted);
    // The middle of Clock is at 1424, so 1340 counts as its left half, and the icon ends where
    // Clock starts: 1336 - 24 = 1312.
    EXPECT_EQ(dropped.frame, Rect(1312, 0, 24, 38));
    // The release must clear the button and the Command flag, or later reads of the input state
    // would still show a drag under way.
    EXPECT_EQ(world.platform.input.pressedMouseButtons(), 0u);
    EXPECT_EQ(world.platform.input.modifierFlags(), 0u);
}

}  // namespace
}  // namespace velomar::sim
