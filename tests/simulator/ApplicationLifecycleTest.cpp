/*
 * Changes a simulated desktop's applications and status items and checks what its interfaces
 * report afterwards. Each test builds a SimWorld from JSON, then removes, quits, adds or times
 * something, and compares the accessibility tree, the window list and the workspace. Element
 * handles are taken before the change, because their fate afterwards is part of the test. The
 * timed test stops one millisecond before each deadline and again on it.
 */
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace velomar::sim {
namespace {

using namespace std::chrono_literals;
using test::SimWorld;

std::string titleOf(Accessibility& ax, const ElementRef& item) {
    const auto title = ax.copyAttributeValue(item, ax::title);
    return title.value && title.value->string() ? *title.value->string() : "<none>";
}

// Goes from the application element to its extras menu bar and on to the children, keeping their
// order. The results are dereferenced unchecked, so the pid must belong to a running application
// with status items.
std::vector<std::string> childTitles(Accessibility& ax, ProcessID pid) {
    const auto bar = ax.copyAttributeValue(ax.createApplication(pid), ax::extrasMenuBar);
    const auto children = ax.copyAttributeValue(*bar.value->element(), ax::children);
    std::vector<std::string> titles;
    for (const auto& child : *children.value->array())
        titles.push_back(titleOf(ax, *child.element()));
    return titles;
}

// The items after a removed one move up by one: handles, windows, frames and the press log all
// follow them to their new index.
TEST(ApplicationLifecycleTest, RemovingAnItemRenumbersTheOnesAfterIt) {
    SimWorld world(R"({"applications": [{"pid": 7, "statusItems": [
        {"title": "A", "width": 30},
        {"title": "B", "width": 20, "actions": ["AXPress"]},
        {"title": "C", "width": 10, "actions": ["AXPress"]}]}]})");
    auto& ax = world.platform.accessibility;
    const auto b = world.desktop.statusItemElement(7, 1);
    const auto c = world.desktop.statusItemElement(7, 2);

    world.desktop.removeStatusItem(7, 1);

    EXPECT_EQ(ax.copyAttributeValue(b, ax::title).error, AXError::invalidUIElement);
    EXPECT_EQ(world.desktop.statusItemElement(7, 1), c);
    EXPECT_EQ(titleOf(ax, c), "C");
    const auto window = world.desktop.statusWindowOf(7, 1);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->index, 1);
    // Items are laid out leftwards from 1440: A begins at 1410, B began at 1390 and C at 1380.
    // Without B, C begins at 1410 - 10 = 1400.
    EXPECT_EQ(window->frame, Rect(1400, 0, 10, 24));  // closed up to A
    EXPECT_EQ(ax.copyAttributeValue(c, ax::position).value->axValue()->pointValue(),
              Point(1400, 0));
    EXPECT_EQ(ax.performAction(c, ax::pressAction), AXError::success);
    // The press is logged under the index C has now, not the 2 it had when the handle was taken.
    EXPECT_EQ(world.desktop.presses().back().itemIndex, 1);

    // A and C hold 0 and 1 by now, so the next index is 2, with no gap and no duplicate.
    EXPECT_EQ(world.addStatusItem(7, R"({"title": "D"})"), 2);
    EXPECT_EQ(childTitles(ax, 7), (std::vector<std::string>{"A", "C", "D"}));
    std::vector<int> indices;
    for (const auto& w : world.desktop.statusWindows()) indices.push_back(w.index);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
}

// A quit process's pid launched again is a new application: the old handles stay dead, and the
// applications listed before it are still found after it is replaced.
TEST(ApplicationLifecycleTest, RelaunchingAQuitProcessStartsItAfresh) {
    SimWorld world(R"({"applications": [{"pid": 7, "statusItems": [{"title": "Old"}]},
                                        {"pid": 8, "statusItems": [{"title": "Other"}]}]})");
    auto& ax = world.platform.accessibility;
    const auto old = world.desktop.statusItemElement(7, 0);
    // Pid 7 is still running, so a second launch is refused; quit() has to come first.
    EXPECT_THROW(world.addApp(R"({"pid": 7})"), std::invalid_argument);

    world.desktop.quit(7);
    world.addApp(R"({"pid": 7, "name": "New", "statusItems": [{"title": "Fresh"}, {}]})");

    EXPECT_EQ(ax.copyAttributeValue(old, ax::title).error, AXError::invalidUIElement);
    EXPECT_EQ(childTitles(ax, 7), (std::vector<std::string>{"Fresh", "<none>"}));
    EXPECT_EQ(world.desktop.statusWindowOf(7, 1)->index, 1);
    EXPECT_EQ(childTitles(ax, 8), (std::vector<std::string>{"Other"}));
    EXPECT_EQ(world.desktop.statusWindowOf(8, 0)->ownerPid, 8);
    const auto apps = world.platform.workspace.runningApplications();
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps.back()->localizedName(), "New");
    EXPECT_FALSE(apps.back()->isTerminated());
}

// Quits and releases arranged while nothing else is pending still fall due exactly on time.
TEST(ApplicationLifecycleTest, TimedChangesArrangedLaterHappenOnTime) {
    SimWorld world(R"({"applications": [{"pid": 7, "statusItems": [{}]}]})");
    world.advance(300ms);
    EXPECT_TRUE(world.desktop.isRunning(7));

    // quitsAtMs counts from the launch: added at 300 ms with 200, the application quits at 500 ms.
    // The button is held until 400 ms, so the steps below stop at 399, 400, 499 and 500 ms.
    world.addApp(R"({"pid": 8, "statusItems": [{}], "quitsAtMs": 200})");
    world.desktop.holdMouseButtonUntil(MouseButton::left, world.now() + 100ms);
    const unsigned left = 1u << static_cast<unsigned>(MouseButton::left);

    world.advance(99ms);
    EXPECT_EQ(world.platform.input.pressedMouseButtons() & left, left);
    world.advance(1ms);
    EXPECT_EQ(world.platform.input.pressedMouseButtons() & left, 0u);
    world.advance(99ms);
    EXPECT_TRUE(world.desktop.isRunning(8));
    world.advance(1ms);
    EXPECT_FALSE(world.desktop.isRunning(8));
    EXPECT_FALSE(world.desktop.statusWindowOf(8, 0).has_value());
    EXPECT_TRUE(world.desktop.isRunning(7));
}

}  // namespace
}  // namespace velomar::sim
