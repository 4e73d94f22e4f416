/*
 * Checks the conversion from screen coordinates with y up to window-server coordinates with y
 * down, and the finding of a camera housing as the gap between the menu bar areas beside it. The
 * first screen's top edge becomes y 0 for the whole list, so the order of the screens matters.
 */
#include "macos/services/ScreenGeometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velomar {
namespace {

// A 1512 × 982 laptop whose 32-point menu bar is split by a housing between x 664
// and x 848 (screen coordinates, y up).
Screen laptop(double inset = 32, std::optional<Rect> left = Rect(0, 950, 664, 32),
              std::optional<Rect> right = Rect(848, 950, 664, 32)) {
    // Both areas reach y 950 + 32 = 982, the top of the screen, and the gap between them is 848 -
    // 664 = 184 wide.
    return Screen{Rect(0, 0, 1512, 982), EdgeInsets{inset, 0, 0, 0}, left, right};
}

TEST(ScreenGeometryTest, ConvertsScreensAndHousingsAgainstTheFirstScreensTop) {
    struct Case {
        const char* name;
        std::vector<Screen> screens;
        ScreenGeometry expected;
    };
    // The top of this screen is 982 + 1080 = 2062. Listed after the laptop it lands at 982 - 2062
    // = -1080; listed first it sits at 0 and the laptop at 2062 - 982 = 1080.
    const Screen above{Rect(0, 982, 1920, 1080), {}, std::nullopt, std::nullopt};
    // A housing needs a top inset and both areas. Overlapping areas give a width of 0 at x 900,
    // not the negative 848 - 900 = -52.
    const std::vector<Case> cases = {
        {"no screens", {}, {}},
        {"housing", {laptop()}, {{Rect(0, 0, 1512, 982)}, {Rect(664, 0, 184, 32)}}},
        {"no inset", {laptop(0)}, {{Rect(0, 0, 1512, 982)}, {}}},
        {"no left area", {laptop(32, std::nullopt)}, {{Rect(0, 0, 1512, 982)}, {}}},
        {"no right area",
         {laptop(32, Rect(0, 950, 664, 32), std::nullopt)},
         {{Rect(0, 0, 1512, 982)}, {}}},
        {"overlapping areas",
         {laptop(32, Rect(0, 950, 900, 32), Rect(848, 950, 664, 32))},
         {{Rect(0, 0, 1512, 982)}, {Rect(900, 0, 0, 32)}}},
        // A display above the laptop lies at negative y in window-server space.
        {"second screen above",
         {laptop(), above},
         {{Rect(0, 0, 1512, 982), Rect(0, -1080, 1920, 1080)}, {Rect(664, 0, 184, 32)}}},
        {"housing on the second screen",
         {above, laptop()},
         {{Rect(0, 0, 1920, 1080), Rect(0, 1080, 1512, 982)}, {Rect(664, 1080, 184, 32)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenGeometry got = ScreenGeometry::of(c.screens);
        EXPECT_EQ(got.screens, c.expected.screens);
        EXPECT_EQ(got.notches, c.expected.notches);
    }
}

}  // namespace
}  // namespace velomar
