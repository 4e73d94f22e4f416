/*
 * Pins the geometry that decides whether an icon may be hidden, whether a window belongs to it,
 * whether a move worked, and where to drop an icon that is shown again. Each test runs a table of
 * cases, many of them in pairs just inside and just outside a limit, so a changed comparison or
 * tolerance fails by name. Coordinates have y growing downwards with the menu bar at the top. The
 * visibility and move tests share the same two screens and one notch.
 */
#include "macos/rules/MacItemRules.h"
#include "macos/services/WindowServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace velomar {
namespace {

// A laptop display with a camera housing, and an external display to its right.
const std::vector<Rect> screens = {{0, 0, 1512, 982}, {1512, 0, 1920, 1080}};
// Covers x 662 to 850 and y 0 to 32. Touching one of these edges does not count as being behind
// the notch.
const std::vector<Rect> notches = {{662, 0, 188, 32}};

// A frame counts as visible when it is not empty, lies within a single screen and overlaps no
// notch; otherwise it is possibly hidden. From x 638 a 24-point icon ends at 662 and just touches
// the notch, from 639 it ends at 663 and is one point behind it.
TEST(ItemGeometryTest, PossiblyHidden) {
    struct Case {
        const char* name;
        std::optional<Rect> frame;
        std::vector<Rect> screens;
        bool expected;
    };
    // A negative width is not an empty one: Rect(124, 0, -24, 24) covers x 100 to 124 and is
    // visible.
    const Case cases[] = {
        {"no frame", std::nullopt, screens, true},
        {"zero width on a screen", Rect(100, 0, 0, 24), screens, true},
        {"zero height on a screen", Rect(100, 0, 24, 0), screens, true},
        {"wholly on the first screen", Rect(1200, 0, 24, 24), screens, false},
        {"wholly on the second screen", Rect(1600, 0, 24, 24), screens, false},
        {"flush with the screen's left edge", Rect(0, 0, 24, 24), screens, false},
        {"one point over the screen's left edge", Rect(-1, 0, 24, 24), screens, true},
        {"flush with the screen's top edge", Rect(100, 0, 24, 24), screens, false},
        {"one point over the screen's top edge", Rect(100, -1, 24, 24), screens, true},
        {"straddling two screens", Rect(1500, 0, 24, 24), screens, true},
        {"off every screen", Rect(-500, 0, 24, 24), screens, true},
        {"no screens at all", Rect(100, 0, 24, 24), {}, true},
        {"negative width extends left, still on screen", Rect(124, 0, -24, 24), screens, false},
        {"touching the notch from the left", Rect(638, 0, 24, 24), screens, false},
        {"one point into the notch from the left", Rect(639, 0, 24, 24), screens, true},
        {"wholly behind the notch", Rect(700, 0, 24, 24), screens, true},
        {"one point into the notch from the right", Rect(849, 0, 24, 24), screens, true},
        {"touching the notch from the right", Rect(850, 0, 24, 24), screens, false},
        {"below the notch", Rect(700, 32, 24, 24), screens, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MacItemRules::possiblyHidden(c.frame, c.screens, notches), c.expected);
    }
    // The place that is hidden behind the notch above is visible when no notch is given.
    EXPECT_FALSE(MacItemRules::possiblyHidden(Rect(700, 0, 24, 24), screens, {}));
}

// A window matches when both frames are non-empty, it is on the status layer, and its process is
// the owner or a host. Centres must be less than 3 apart in x and less than 4 in y, while width
// and height may each differ by up to and including 24.
TEST(ItemGeometryTest, MatchesStatusWindow) {
    constexpr ProcessID owner = 10;
    constexpr ProcessID host = 77;
    const std::set<ProcessID> hosts = {host};
    const Rect item(1000, 0, 24, 24);
    struct Case {
        const char* name;
        std::optional<Rect> itemFrame;
        Rect window;
        ProcessID windowPID;
        std::int64_t layer;
        bool expected;
    };
    // The size cases shift the window as well, so that the centres stay together: x 988 with width
    // 48 has its centre at 1012, just like x 1000 with width 24. Otherwise the centre limit would
    // reject them before the size limit was tested.
    const Case cases[] = {
        {"same frame, same process", item, item, owner, statusWindowLayer, true},
        {"no item frame", std::nullopt, item, owner, statusWindowLayer, false},
        {"empty item frame", Rect(1000, 0, 0, 24), item, owner, statusWindowLayer, false},
        {"empty window frame", item, Rect(1000, 0, 24, 0), owner, statusWindowLayer, false},
        {"layer below", item, item, owner, 24, false},
        {"layer above", item, item, owner, 26, false},
        {"drawn by a host process", item, item, host, statusWindowLayer, true},
        {"drawn by another process", item, item, 55, statusWindowLayer, false},
        {"centres 2.9 apart horizontally", item, Rect(1002.9, 0, 24, 24), owner, statusWindowLayer,
         true},
        {"centres 2.9 apart, window to the left", item, Rect(997.1, 0, 24, 24), owner,
         statusWindowLayer, true},
        {"centres 3 apart horizontally", item, Rect(1003, 0, 24, 24), owner, statusWindowLayer,
         false},
        {"centres 3.9 apart vertically", item, Rect(1000, 3.9, 24, 24), owner, statusWindowLayer,
         true},
        {"centres 4 apart vertically", item, Rect(1000, -4, 24, 24), owner, statusWindowLayer,
         false},
        {"widths 24 apart", item, Rect(988, 0, 48, 24), owner, statusWindowLayer, true},
        {"widths 24.5 apart", item, Rect(987.75, 0, 48.5, 24), owner, statusWindowLayer, false},
        {"heights 24 apart", item, Rect(1000, -12, 24, 48), owner, statusWindowLayer, true},
        {"heights 24.5 apart", item, Rect(1000, -12.25, 24, 48.5), owner, statusWindowLayer, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MacItemRules::matchesStatusWindow(c.itemFrame, c.window, c.windowPID, owner,
                                                    hosts, c.layer),
                  c.expected);
    }
}

// A hide is confirmed when the icon is left of the separator, wholly off the screens, and its
// centre is less than 5 from the separator's vertically. Being partly cut off is not enough: at x
// -10 a 24-point icon still shows 14 points.
TEST(ItemGeometryTest, MoveConfirmedForAHide) {
    const Rect separator(400, 0, 10, 24);
    struct Case {
        const char* name;
        std::optional<Rect> frame;
        std::vector<Rect> screens;
        bool expected;
    };
    // The separator begins at 400 and one point of overlap is allowed, so 377 + 24 = 401 passes
    // and 377.5 + 24 = 401.5 does not.
    const Case cases[] = {
        {"no frame", std::nullopt, screens, false},
        {"empty frame", Rect(-100, 0, 0, 24), screens, false},
        {"left of the separator, off screen", Rect(-100, 0, 24, 24), screens, true},
        {"centres 4.9 apart vertically", Rect(-100, 4.9, 24, 24), screens, true},
        {"centres 5 apart vertically", Rect(-100, -5, 24, 24), screens, false},
        {"partly still on screen", Rect(-10, 0, 24, 24), screens, false},
        {"wholly on screen left of the separator", Rect(300, 0, 24, 24), screens, false},
        // Without screens only the separator side decides.
        {"right edge one point into the separator", Rect(377, 0, 24, 24), {}, true},
        {"right edge past that point", Rect(377.5, 0, 24, 24), {}, false},
        {"right of the separator", Rect(500, 0, 24, 24), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            MacItemRules::moveConfirmed(c.frame, separator, true, c.screens, notches, std::nullopt),
            c.expected);
    }
}

// A show needs a wholly visible icon. If our item's frame is known, the icon's right edge must be
// within one point of that frame's left edge: 1374.5 + 24 = 1398.5 is 1.5 short of 1400 and fails.
// Without it, the icon's left edge may reach at most one point into the separator, which ends at
// 410, so 409 passes and 408.5 does not.
TEST(ItemGeometryTest, MoveConfirmedForAShow) {
    const Rect separator(400, 0, 10, 24);
    struct Case {
        const char* name;
        std::optional<Rect> frame;
        // Our item's frame, or empty when unknown. Vertical alignment is then judged against the
        // separator, as the case with a centre at 17 against 12 shows.
        std::optional<Rect> main;
        bool expected;
    };
    const Case cases[] = {
        {"no frame", std::nullopt, Rect(1400, 0, 24, 24), false},
        {"right next to our item", Rect(1376, 0, 24, 24), Rect(1400, 0, 24, 24), true},
        {"overlapping our item by 1", Rect(1377, 0, 24, 24), Rect(1400, 0, 24, 24), true},
        {"overlapping our item by 1.5", Rect(1377.5, 0, 24, 24), Rect(1400, 0, 24, 24), false},
        {"gap of 1 to our item", Rect(1375, 0, 24, 24), Rect(1400, 0, 24, 24), true},
        {"gap of 1.5 to our item", Rect(1374.5, 0, 24, 24), Rect(1400, 0, 24, 24), false},
        {"our item's centre 4.9 lower", Rect(1376, 0, 24, 24), Rect(1400, 4.9, 24, 24), true},
        {"our item's centre 5 lower", Rect(1376, 0, 24, 24), Rect(1400, 5, 24, 24), false},
        {"centres 5 apart from the separator", Rect(1376, 5, 24, 24), std::nullopt, false},
        // Without our item's frame only the separator side and visibility count.
        {"anywhere visible right of the separator", Rect(1000, 0, 24, 24), std::nullopt, true},
        {"left edge one point into the separator", Rect(409, 0, 24, 24), std::nullopt, true},
        {"left edge past that point", Rect(408.5, 0, 24, 24), std::nullopt, false},
        {"behind the notch", Rect(700, 0, 24, 24), std::nullopt, false},
        {"straddling two screens", Rect(1500, 0, 24, 24), std::nullopt, false},
        {"behind the notch, next to our item", Rect(700, 0, 24, 24), Rect(724, 0, 24, 24), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MacItemRules::moveConfirmed(c.frame, separator, false, screens, notches, c.main),
                  c.expected);
    }
}

// The drop lies left of our item by one and a half icon widths, but by no less than 1 point: width
// 20 gives 1400 - 30 = 1370, and 0.8 gives 1400 - 1.2 = 1398.8. Width 0.5 would give 0.75, so it
// is raised to 1, as are zero and negative widths.
TEST(ItemGeometryTest, RestoreDropPoint) {
    const Rect main(1400, 2, 24, 20);
    struct Case {
        double itemWidth;
        double expectedX;
    };
    const Case cases[] = {{0, 1399}, {20, 1370}, {0.5, 1399}, {0.8, 1398.8}, {-10, 1399}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.itemWidth);
        const Point drop = MacItemRules::restoreDropPoint(main, c.itemWidth);
        EXPECT_DOUBLE_EQ(drop.x, c.expectedX);
        // The middle of our item's height, 2 + 20 / 2, whatever the icon's width.
        EXPECT_DOUBLE_EQ(drop.y, 12);
    }
}

}  // namespace
}  // namespace velomar
