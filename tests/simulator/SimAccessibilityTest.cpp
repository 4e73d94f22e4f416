/*
 * Checks the simulated accessibility interface: what attributes and actions answer, which error a
 * process's state leads to, and what a hanging application costs. One scenario serves all tests,
 * with well-formed and oddly typed items in pid 7, no items in pid 8 and a hang in pid 9. Calls go
 * through the platform's accessibility object, while trust, quitting and the log of presses are
 * reached through the desktop. Elements stay usable as handles after such changes, and the error
 * then tells what happened.
 */
#include "support/SimWorld.h"

#include <gtest/gtest.h>

namespace velomar::sim {
namespace {

using namespace std::chrono_literals;
using test::SimWorld;

class SimAccessibilityTest : public ::testing::Test {
protected:
    // The first item of pid 7 gives a number, a dictionary, a null and a boolean where text is
    // usual, and its AXPress is set to fail. The second breaks position and size in two different
    // ways.
    SimAccessibilityTest()
        : world(R"({"applications": [
              {"pid": 7, "statusItems": [
                 {"title": 42, "description": {"k": [1, "x"]}, "help": null, "identifier": true,
                  "width": 30, "dy": 2,
                  "actions": ["AXShowMenu", {"name": "AXPress", "result": -25204}]},
                 {"title": "Plain", "role": "AXButton", "position": "wrongType", "size": "notAXValue"}]},
              {"pid": 8},
              {"pid": 9, "hangs": true, "statusItems": [{}]}]})") {}

    // Walks from the application element to its extras menu bar and on to that bar's children. It
    // dereferences each answer, so it is meant for an application that is trusted, running and has
    // status items; pids 8 and 9 would not do.
    std::vector<ElementRef> children(ProcessID pid) {
        auto bar = ax().copyAttributeValue(ax().createApplication(pid), ax::extrasMenuBar);
        EXPECT_EQ(bar.error, AXError::success);
        auto list = ax().copyAttributeValue(*bar.value->element(), ax::children);
        std::vector<ElementRef> result;
        for (const auto& v : *list.value->array()) result.push_back(*v.element());
        return result;
    }
    Accessibility& ax() { return world.platform.accessibility; }

    SimWorld world;
};

// Every attribute comes back loosely typed, so each type check of a caller is reachable.
TEST_F(SimAccessibilityTest, AttributesComeBackLooselyTyped) {
    const auto items = children(7);
    ASSERT_EQ(items.size(), 2u);
    // Two separate lookups of the same item compare equal, so a caller can keep an element and
    // match it later.
    EXPECT_EQ(items[0], world.desktop.statusItemElement(7, 0));  // stable handles

    auto title = ax().copyAttributeValue(items[0], ax::title);
    EXPECT_EQ(title.error, AXError::success);
    // The typed getters answer null on a mismatch instead of converting, so 42 is readable as an
    // integer but not as a string.
    EXPECT_EQ(title.value->string(), nullptr);
    EXPECT_EQ(title.value->int64(), 42);
    EXPECT_NE(ax().copyAttributeValue(items[0], ax::description).value->dictionary(), nullptr);
    // An explicit null in the scenario is reported as an error, unlike a key left out, which is a
    // success without a value.
    EXPECT_EQ(ax().copyAttributeValue(items[0], ax::help).error, AXError::noValue);
    EXPECT_EQ(ax().copyAttributeValue(items[0], ax::identifier).value->boolean(), true);
    EXPECT_EQ(ax().copyAttributeValue(items[0], "AXSubrole").error, AXError::attributeUnsupported);
    // A key the scenario leaves out: answered, but with no value.
    auto missing = ax().copyAttributeValue(items[1], ax::identifier);
    EXPECT_EQ(missing.error, AXError::success);
    EXPECT_FALSE(missing.value.has_value());

    const auto position = ax().copyAttributeValue(items[0], ax::position);
    // x is 1440 - 30 = 1410, and y is 0 plus the item's dy of 2.
    EXPECT_EQ(position.value->axValue()->pointValue(), Point(1410, 2));
    EXPECT_EQ(ax().copyAttributeValue(items[0], ax::size).value->axValue()->sizeValue(),
              Size(30, 24));
    // wrongType still gives an AXValue, only not one holding a point, whereas notAXValue below
    // gives something that is no AXValue at all. A caller needs a check for both.
    EXPECT_FALSE(ax().copyAttributeValue(items[1], ax::position).value->axValue()->pointValue());
    EXPECT_EQ(ax().copyAttributeValue(items[1], ax::size).value->axValue(), nullptr);
    EXPECT_EQ(*ax().copyAttributeValue(items[1], ax::role).value->string(), "AXButton");
}

TEST_F(SimAccessibilityTest, ActionsAnswerTheirResultAndPressesAreLogged) {
    const auto item = children(7)[0];
    auto names = ax().copyActionNames(item);
    ASSERT_EQ(names.value->array()->size(), 2u);
    EXPECT_EQ(*(*names.value->array())[0].string(), "AXShowMenu");
    // The scenario's result -25204 comes back as cannotComplete.
    EXPECT_EQ(ax().performAction(item, ax::pressAction), AXError::cannotComplete);
    EXPECT_EQ(ax().performAction(item, ax::showMenuAction), AXError::success);
    EXPECT_EQ(ax().performAction(item, "AXCancel"), AXError::actionUnsupported);
    const auto presses = world.desktop.presses();
    // The failed press is logged as well, with no menu opened, but the unsupported AXCancel is
    // not, so three calls leave two entries.
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_FALSE(presses[0].menuOpened);
    EXPECT_EQ(presses[1].action, "AXShowMenu");
    EXPECT_TRUE(presses[1].menuOpened);
}

TEST_F(SimAccessibilityTest, ProcessStateDecidesTheError) {
    const auto item = children(7)[0];
    // Pid 8 runs but has no status items, which gives noValue; nobody has pid 99, which gives
    // cannotComplete.
    EXPECT_EQ(ax().copyAttributeValue(ax().createApplication(8), ax::extrasMenuBar).error,
              AXError::noValue);
    EXPECT_EQ(ax().copyAttributeValue(ax().createApplication(99), ax::extrasMenuBar).error,
              AXError::cannotComplete);
    world.desktop.setTrusted(false);
    // The element was fetched while trusted, yet the check is made on each call, so an old handle
    // gives no access.
    EXPECT_EQ(ax().copyAttributeValue(item, ax::title).error, AXError::apiDisabled);
    EXPECT_EQ(ax().performAction(item, ax::pressAction), AXError::apiDisabled);
    world.desktop.setTrusted(true);
    // Trust is restored first, since otherwise apiDisabled would hide the error of a stale
    // element.
    world.desktop.quit(7);
    EXPECT_EQ(ax().copyAttributeValue(item, ax::title).error, AXError::invalidUIElement);
    EXPECT_EQ(ax().copyActionNames(item).error, AXError::invalidUIElement);
}

// A hanging application costs its timeout on the asking queue's clock only.
TEST_F(SimAccessibilityTest, HangingApplicationWaitsOutTheTimeoutOnTheWorkQueue) {
    auto queue = world.time.makeSerialQueue("scan");
    auto& main = world.time.main();
    const auto start = world.now();
    TimePoint answered{};
    TimePoint mainRan{};
    AXError error = AXError::success;
    // The wait of 0.2 s replaces the default of 6 and is spent inside this task. The time is taken
    // in a task posted to main afterwards, so it shows when main can first learn of the answer.
    queue->post([&] {
        auto app = ax().createApplication(9);
        EXPECT_EQ(world.desktop.messagingTimeout(app), 6.0f);
        ax().setMessagingTimeout(app, 0.2f);
        error = ax().copyAttributeValue(app, ax::extrasMenuBar).error;
        main.post([&] { answered = main.now(); });
    });
    main.postAfter(50ms, [&] { mainRan = main.now(); });
    world.advance(1s);
    EXPECT_EQ(error, AXError::cannotComplete);
    EXPECT_EQ(answered - start, 200ms);
    // Main ran at 50 ms, in the middle of the queue's 200 ms wait, so the hang did not hold it up.
    EXPECT_EQ(mainRan - start, 50ms);
}

}  // namespace
}  // namespace velomar::sim
