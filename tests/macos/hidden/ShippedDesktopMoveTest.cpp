#include "macos/hidden/HiddenSectionFixture.h"
#include "macos/hidden/MoveMessages.h"

#include <gtest/gtest.h>

namespace velomar::test {
namespace {

// The shipped desktop remembers Velomar's icon beside the system items, right of
// the camera housing, so hiding and showing work again and again.
class ShippedDesktopMoveTest : public HiddenSectionFixture {
protected:
    ShippedDesktopMoveTest() : HiddenSectionFixture(sim::Scenario::defaultDesktop()) {}

    bool visible(ProcessID pid, int index = 0) {
        return onSomeScreen(world.desktop.statusWindowOf(pid, index)->frame);
    }
};

TEST_F(ShippedDesktopMoveTest, HidesAndShowsSucceedAgainAndAgain) {
    const Rect home = ownFrame();
    ASSERT_EQ(home, Rect(1188, 0, 24, 38));

    // Tempo (left of the icon), Battery (right of it), Ticker (the far left end).
    const std::pair<ProcessID, int> items[] = {{501, 0}, {310, 3}, {512, 0}, {501, 0}, {310, 3}};
    for (int round = 0; round < 2; ++round) {
        for (const auto& [pid, index] : items) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << pid << "/" << index);
            EXPECT_EQ(hide(pid, index).message, std::nullopt);
            EXPECT_FALSE(visible(pid, index));
            EXPECT_EQ(show(pid, index).message, std::nullopt);
            EXPECT_TRUE(visible(pid, index));
            // The icon stays clear of the housing throughout.
            EXPECT_GE(ownFrame().minX(), 848);
        }
    }
    expectAllReleased();
}

}  // namespace
}  // namespace velomar::test
