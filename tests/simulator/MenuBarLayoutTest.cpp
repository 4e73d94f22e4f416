/*
 * Checks how the simulated desktop lays status items along the menu bar and what it reports about
 * them. A JSON scenario builds a SimWorld, the tests change it through the platform or the desktop
 * itself, and window frames are then read back from the desktop. Items stack leftwards from the
 * right edge in the order they arrived, so an expected x is the screen width less the widths so
 * far. Change notices are queued, so a test must run the world until idle before it counts them.
 */
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velomar::sim {
namespace {

using test::SimWorld;

// The auxiliary areas have a bottom-left origin, hence y 944 = 982 - 38. Between them they leave x
// 664 to 848 for the camera housing.
constexpr const char* notchedLaptop = R"({
  "screens": [{"frame": [0, 0, 1512, 982], "safeAreaTop": 38,
               "auxiliaryTopLeft": [0, 944, 664, 38], "auxiliaryTopRight": [848, 944, 664, 38]}],
  "applications": [
    {"pid": 10, "bundleIdentifier": "com.apple.controlcenter", "statusItems": [{"width": 100}]},
    {"pid": 11, "hostPid": 10, "statusItems": [{"width": 30}]},
    {"pid": 12, "statusItems": [{"width": 500}, {"width": 40, "dx": 1, "dy": -2, "dwidth": 3}]}
  ]})";

TEST(MenuBarLayoutTest, ItemsRunRightToLeftAcrossTheNotchAndHostsDrawTheirGuests) {
    SimWorld world(notchedLaptop);
    EXPECT_EQ(world.desktop.menuBarHeight(), 38);
    // 1512 - 100 = 1412, and the next item ends where this one starts: 1412 - 30 = 1382.
    EXPECT_EQ(world.frameOf(10), Rect(1412, 0, 100, 38));
    EXPECT_EQ(world.frameOf(11), Rect(1382, 0, 30, 38));
    // Not pushed past the camera housing: it is simply covered by it.
    EXPECT_EQ(world.frameOf(12, 0), Rect(882, 0, 500, 38));
    // 1382 - 500 = 882 and 882 - 40 = 842, so the first 6 points of this item lie under the
    // housing, which ends at 848.
    EXPECT_EQ(world.frameOf(12, 1), Rect(842, 0, 40, 38));

    // Pid 11 names a host, so pid 10 owns its window; pid 12 names none and owns its own.
    EXPECT_EQ(world.desktop.statusWindowOf(11, 0)->ownerPid, 10);
    EXPECT_EQ(world.desktop.statusWindowOf(12, 0)->ownerPid, 12);
    // The accessibility frame adds the item's offsets to its window frame: 842 + 1, 0 - 2 and 40 +
    // 3.
    EXPECT_EQ(world.desktop.accessibilityFrame(12, 1), Rect(843, -2, 43, 38));
}

TEST(MenuBarLayoutTest, OwnItemsEnterAtTheLeftEndAndTheSeparatorPushesOthersOffScreen) {
    SimWorld world(R"({"applications": [{"pid": 7, "statusItems": [{"width": 30}]}]})");
    // The scenario gives no screen, so the default one of 1440 by 900 applies, whose bar is 24
    // high.
    EXPECT_EQ(world.desktop.menuBarHeight(), 24);
    auto own = world.platform.statusBar.createStatusItem(squareStatusItemLength);
    auto separator = world.platform.statusBar.createStatusItem(10000);
    const auto mine = world.desktop.ownStatusWindows();
    ASSERT_EQ(mine.size(), 2u);
    // 1440 - 30 - 24 = 1386.
    EXPECT_EQ(mine[0].frame, Rect(1386, 0, 24, 24));
    EXPECT_EQ(mine[0].ownerPid, 4242);
    // 1386 - 10000 = -8614, so whatever is added after the separator starts beyond the left edge.
    EXPECT_EQ(mine[1].frame, Rect(-8614, 0, 10000, 24));
    // AppKit coordinates: bottom-left origin on the 900-point screen.
    EXPECT_EQ(own->button()->windowFrame(), Rect(1386, 876, 24, 24));

    // A later item lands left of the separator: off every screen.
    const auto late = world.addStatusItem(7, R"({"width": 22})");
    EXPECT_EQ(world.frameOf(7, late), Rect(-8636, 0, 22, 24));

    // A length change relays out; releasing the item takes its window away.
    separator->setLength(100);
    // 1386 - 100 - 22 = 1264; once the separator is gone, 1386 - 22 = 1364.
    EXPECT_EQ(world.frameOf(7, late), Rect(1264, 0, 22, 24));
    separator.reset();
    EXPECT_EQ(world.frameOf(7, late), Rect(1364, 0, 22, 24));
    EXPECT_EQ(world.desktop.ownStatusWindows().size(), 1u);
}

TEST(MenuBarLayoutTest, WindowsCarryWhatTheApplicationSetForAPointerAndAScreenReader) {
    SimWorld world(R"({"applications": [
      {"pid": 7, "name": "Radio", "statusItems": [
        {"title": "FM", "help": "Tune in", "description": "Radio station"},
        {"help": "  ", "description": ""}]}]})");
    auto own = world.platform.statusBar.createStatusItem(squareStatusItemLength);
    std::vector<DesktopChanges> changes;
    const DesktopSubscription subscription =
        world.desktop.subscribe([&](DesktopChanges change) { changes.push_back(change); });
    own->button()->setToolTip("Your menu bar, in one list.");
    own->button()->setAccessibilityLabel("Velomar — menu items");
    world.runUntilIdle();
    // Both setters ran before the queue did, so they arrive as a single change.
    ASSERT_EQ(changes.size(), 1u) << "whoever draws the windows hears of it";
    // A change is a set of bits, so only the windows bit is tested and others may be set beside
    // it.
    EXPECT_NE(changes[0] & desktop_change::windows, 0u);

    struct Expected {
        std::string title, toolTip, label;
    };
    std::vector<Expected> seen;
    for (const StatusWindowContent& content : world.desktop.statusWindowContents()) {
        seen.push_back({content.title, content.toolTip, content.accessibilityLabel});
    }
    ASSERT_EQ(seen.size(), 3u);  // right to left: the two of Radio, then ours
    EXPECT_EQ(seen[0].toolTip, "Tune in");
    EXPECT_EQ(seen[0].label, "Radio station");
    EXPECT_EQ(seen[1].toolTip, "") << "blank is unset";
    EXPECT_EQ(seen[1].label, "");
    EXPECT_EQ(seen[2].toolTip, "Your menu bar, in one list.");
    EXPECT_EQ(seen[2].label, "Velomar — menu items");

    // Setting the same again is no change.
    own->button()->setToolTip("Your menu bar, in one list.");
    world.runUntilIdle();
    EXPECT_EQ(changes.size(), 1u);
}

TEST(MenuBarLayoutTest, QuittingAndScreenChangesRelayOutAndNotifyOnMain) {
    SimWorld world(R"({"applications": [{"pid": 7, "statusItems": [{"width": 30}]},
                                        {"pid": 8, "statusItems": [{"width": 20}], "quitsAtMs": 500}]})");
    auto apps = world.platform.workspace.runningApplications();
    ASSERT_EQ(apps.size(), 3u);  // this process first
    // Applications follow this process in scenario order, so index 2 is pid 8.
    const auto quitter = apps[2];
    EXPECT_EQ(world.frameOf(8), Rect(1390, 0, 20, 24));

    int notified = 0;
    world.platform.screens.addScreenParametersObserver([&] { ++notified; });
    world.desktop.setScreens({Screen{Rect(0, 0, 1000, 800), {}, {}, {}}});
    EXPECT_EQ(notified, 0);  // delivered on the main scheduler, not inline
    world.runUntilIdle();
    EXPECT_EQ(notified, 1);
    // The new screen is 1000 wide, so the first item moves to 1000 - 30 = 970.
    EXPECT_EQ(world.frameOf(7), Rect(970, 0, 30, 24));

    // Running until idle left the clock where it was, so 499 ms and then 1 ms more reach quitsAtMs
    // exactly.
    world.advance(std::chrono::milliseconds(499));
    EXPECT_FALSE(quitter->isTerminated());
    world.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(quitter->isTerminated());
    EXPECT_FALSE(world.desktop.statusWindowOf(8, 0).has_value());
    EXPECT_EQ(world.platform.workspace.runningApplications().size(), 2u);
}

}  // namespace
}  // namespace velomar::sim
