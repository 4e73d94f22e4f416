/*
 * Checks the geometry the controller works from: the separator's width, screens and notches in
 * window-server coordinates, and the window that belongs to one of our status items. The screens
 * are replaced in the simulated desktop and the controller is asked again, so the answers have to
 * follow the current arrangement. The last two tests cover the screen-change hook, before a
 * separator exists and after the controller is destroyed.
 */
#include "macos/hidden/HiddenSectionFixture.h"

#include <gtest/gtest.h>

namespace velomar::test {
namespace {

// No insets and no auxiliary areas, hence a screen without a notch.
Screen plainScreen(Rect frame) { return Screen{frame, {}, std::nullopt, std::nullopt}; }

using HiddenSectionGeometryTest = HiddenSectionFixture;

// The width comes from the outer edges of the whole arrangement. From -1920 to 3440 is 5360
// points, doubled to 10720; a single 1440 screen would give 2880 and is raised to 10000, as is an
// empty arrangement.
TEST_F(HiddenSectionGeometryTest, SpacerWidthIsTwiceTheArrangementButAtLeast10000) {
    struct Case {
        const char* name;
        std::vector<Screen> screens;
        double expected;
    };
    const Case cases[] = {
        {"one 1440 screen", {plainScreen({0, 0, 1440, 900})}, 10000},
        {"-1920 to 3440",
         {plainScreen({0, 0, 1440, 900}), plainScreen({-1920, 0, 1920, 1080}),
          plainScreen({1440, 0, 2000, 1200})},
         10720},
        {"no screens", {}, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.desktop.setScreens(c.screens);
        EXPECT_EQ(HiddenSectionController::spacerWidth(world.platform.screens), c.expected);
    }
}

// Input frames count y upwards from the first screen's bottom, results count downwards from its
// top: y becomes 982 - (y + height). The second screen gives 982 - (200 + 982) = -200, the one
// above gives 982 - (982 + 1080) = -1080. The notch is the gap between the two top areas, from 664
// to 848, so 184 wide and 38 high.
TEST_F(HiddenSectionGeometryTest, ScreensAndNotchesInWindowServerCoordinates) {
    Screen laptop{Rect(0, 0, 1512, 982), {}, Rect(0, 944, 664, 38), Rect(848, 944, 664, 38)};
    laptop.safeAreaInsets.top = 38;
    // Has the same top inset but lacks one of the two areas that bound the gap, so it must add no
    // notch.
    Screen insetWithoutRightArea = laptop;
    insetWithoutRightArea.frame = Rect(1512, 200, 1512, 982);
    insetWithoutRightArea.auxiliaryTopRightArea.reset();
    Screen above = plainScreen({0, 982, 1920, 1080});

    world.desktop.setScreens({laptop, insetWithoutRightArea, above});
    ScreenGeometry geometry = controller->screenGeometry();

    EXPECT_EQ(geometry.screens,
              (std::vector<Rect>{Rect(0, 0, 1512, 982), Rect(1512, -200, 1512, 982),
                                 Rect(0, -1080, 1920, 1080)}));
    EXPECT_EQ(geometry.notches, std::vector<Rect>{Rect(664, 0, 184, 38)});

    world.desktop.setScreens({});
    EXPECT_EQ(controller->screenGeometry(), ScreenGeometry{});
}

TEST_F(HiddenSectionGeometryTest, StatusWindowOfOurOwnItem) {
    sim::StatusWindowInfo expected = world.desktop.ownStatusWindows().front();
    std::optional<MenuBarWindow> window = controller->statusWindow(*own);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->id, expected.id);
    EXPECT_EQ(window->frame, expected.frame);
    EXPECT_EQ(window->pid, world.platform.process.processIdentifier());

    world.desktop.setScreens({});
    EXPECT_FALSE(controller->statusWindow(*own).has_value());
}

TEST_F(HiddenSectionGeometryTest, StatusWindowOfAnItemWithoutAButtonIsAbsent) {
    sim::FaultSetup faults;
    // The item itself is still created, as the ASSERT below confirms; what it lacks is its button.
    faults.statusItemButton = true;
    world.desktop.setFaults(faults);
    StatusItemRef buttonless = world.platform.statusBar.createStatusItem(squareStatusItemLength);
    ASSERT_NE(buttonless, nullptr);
    EXPECT_FALSE(controller->statusWindow(*buttonless).has_value());
}

TEST_F(HiddenSectionGeometryTest, StatusWindowIsAbsentWhenTwoWindowsMatch) {
    // A second window of ours on the status layer, exactly where our item is.
    SimWorld crowded(R"({"windows":[{"pid":4242,"layer":25,
                          "frame":{"x":1416,"y":0,"width":24,"height":24}}]})");
    VelomarStorage crowdedStorage(crowded.platform.process, crowded.platform.random);
    HiddenSectionController crowdedController(crowded.platform, crowdedStorage);
    StatusItemRef item = crowded.platform.statusBar.createStatusItem(squareStatusItemLength);
    // Proves the setup: our 24-point item ends at the right edge, 1440 - 24 = 1416, right on top
    // of the extra window. Without this overlap the absent result would show nothing about
    // ambiguity.
    ASSERT_EQ(crowded.desktop.ownStatusWindows().front().frame, Rect(1416, 0, 24, 24));
    EXPECT_FALSE(crowdedController.statusWindow(*item).has_value());
}

TEST_F(HiddenSectionGeometryTest, ScreenChangeBeforeAnyMoveOnlyCallsTheHook) {
    int calls = 0;
    controller->onLayoutInvalidated = [&] { ++calls; };
    world.desktop.addScreen(plainScreen({1440, 0, 1920, 1080}));
    // The change reaches the controller when the clock moves on, not inside addScreen.
    world.advance(1ms);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(controller->separator(), nullptr);
}

TEST_F(HiddenSectionGeometryTest, ScreenChangeAfterTheControllerWentDoesNothing) {
    int calls = 0;
    controller->onLayoutInvalidated = [&] { ++calls; };
    world.desktop.addScreen(plainScreen({1440, 0, 1920, 1080}));
    // Destroyed while the first change is still waiting for delivery; the removal below is a
    // second change that arises after the controller has gone.
    controller.reset();
    world.advance(1ms);
    world.desktop.removeScreen(1);
    world.advance(1ms);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace velomar::test
