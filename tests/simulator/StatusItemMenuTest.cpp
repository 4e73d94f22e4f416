/*
 * Checks when a status item's menu opens, what it lists and when it closes. A menu is opened by an
 * accessibility press or by a simulated click through openMenuOf, and the desktop then reports the
 * open one through openMenu. That record follows its item: it is renumbered when an earlier item
 * goes and disappears when the application quits.
 */
#include "support/SimWorld.h"

#include <gtest/gtest.h>

namespace velomar::sim {
namespace {

using test::SimWorld;

class StatusItemMenuTest : public ::testing::Test {
protected:
    StatusItemMenuTest()
        : world(R"({"applications": [
              {"pid": 7, "name": "Tempo", "statusItems": [
                 {"title": "25:00"},
                 {"description": "Timer list", "menu": ["Start", "Quit Tempo"]},
                 {"title": "  ", "actions": [{"name": "AXPress", "result": -25204}]}]},
              {"pid": 8, "bundleIdentifier": "net.example.Nameless", "statusItems": [{}]}]})") {}

    // Takes the route of a real client, through the platform, so the action results set in the
    // scenario apply.
    AXError press(ProcessID pid, int index) {
        return world.platform.accessibility.performAction(
            world.desktop.statusItemElement(pid, index), "AXPress");
    }

    SimWorld world;
};

TEST_F(StatusItemMenuTest, AnAccessibilityPressOpensTheItemsMenu) {
    struct Case {
        ProcessID pid;
        int index;
        std::vector<std::string> entries;
    };
    // Without a list of its own, a menu gets the item's title and a quit entry. For pid 8 the
    // bundle identifier fills both places.
    const Case cases[] = {
        {7, 0, {"25:00", "Quit Tempo"}},                                // title and the quit entry
        {7, 1, {"Start", "Quit Tempo"}},                                // the scenario's own list
        {8, 0, {"net.example.Nameless", "Quit net.example.Nameless"}},  // no name, no title
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pid << "/" << c.index);
        ASSERT_EQ(press(c.pid, c.index), AXError::success);
        // The menu of the previous case was never closed, so this also shows that a new press
        // replaces it.
        const auto menu = world.desktop.openMenu();
        ASSERT_TRUE(menu.has_value());
        EXPECT_EQ(menu->pid, c.pid);
        EXPECT_EQ(menu->itemIndex, c.index);
        EXPECT_EQ(menu->window, world.desktop.statusWindowOf(c.pid, c.index)->id);
        EXPECT_EQ(menu->entries, c.entries);
    }
}

TEST_F(StatusItemMenuTest, APressTheApplicationDoesNotConfirmOpensNothing) {
    // This item's AXPress is set to -25204, so the error comes back and no menu may be left open.
    EXPECT_EQ(press(7, 2), AXError::cannotComplete);
    EXPECT_FALSE(world.desktop.openMenu().has_value());
}

TEST_F(StatusItemMenuTest, MenusCloseOnRequestAndWithTheirItem) {
    ASSERT_TRUE(world.desktop.openMenuOf(7, 1));  // a click by the person
    world.desktop.closeMenu();
    EXPECT_FALSE(world.desktop.openMenu().has_value());

    ASSERT_TRUE(world.desktop.openMenuOf(7, 1));
    // The menu belongs to item 1; with item 0 removed, the same item becomes index 0.
    world.desktop.removeStatusItem(7, 0);  // renumbering keeps the menu on its item
    ASSERT_TRUE(world.desktop.openMenu().has_value());
    EXPECT_EQ(world.desktop.openMenu()->itemIndex, 0);
    world.desktop.quit(7);
    EXPECT_FALSE(world.desktop.openMenu().has_value());
    EXPECT_FALSE(world.desktop.openMenuOf(7, 0));

    // A hanging application opens nothing on a click either.
    world.desktop.setApplicationFaults(8, true, false, false);
    EXPECT_FALSE(world.desktop.openMenuOf(8, 0));
    EXPECT_FALSE(world.desktop.openMenu().has_value());
}

}  // namespace
}  // namespace velomar::sim
