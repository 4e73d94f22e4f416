#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace velomar::sim {
namespace {

using namespace std::chrono_literals;
using test::SimWorld;

// Records every delivery, and reads the desktop from inside it: were the observer
// called with the desktop's lock held, that read would deadlock.
class ChangeNotificationTest : public ::testing::Test {
protected:
    ChangeNotificationTest()
        : world(R"({"applications": [{"pid": 7, "statusItems": [{"title": "A"}]},
                                     {"pid": 8, "statusItems": [{}], "quitsAtMs": 500}]})") {
        subscription = world.desktop.subscribe([this](DesktopChanges changes) {
            deliveries.push_back(changes);
            windowsSeen = world.desktop.statusWindows().size();
        });
    }

    SimWorld world;
    std::vector<DesktopChanges> deliveries;
    std::size_t windowsSeen = 0;
    DesktopSubscription subscription;
};

TEST_F(ChangeNotificationTest, ABurstArrivesAsOneCallOnTheMainSchedulerAfterTheLock) {
    world.desktop.quit(7);
    world.desktop.setTrusted(false);
    world.platform.workspace.openURL("x-apple.systempreferences:test");
    world.desktop.openMenuOf(8, 0);
    EXPECT_TRUE(deliveries.empty()) << "never inline";

    world.runUntilIdle();
    ASSERT_EQ(deliveries.size(), 1u);
    using namespace desktop_change;
    EXPECT_EQ(deliveries[0], windows | applications | trust | urls | menus);
    EXPECT_EQ(windowsSeen, 1u);

    // Nothing changed since: nothing more arrives, and setting trust to what it
    // already is changes nothing.
    world.desktop.setTrusted(false);
    world.advance(100ms);
    EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(ChangeNotificationTest, ATimedChangeIsAnnouncedAtItsTimeWithoutAnyQuery) {
    world.advance(499ms);
    EXPECT_TRUE(deliveries.empty());
    world.advance(1ms);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_NE(deliveries[0] & desktop_change::applications, 0u);
    EXPECT_EQ(windowsSeen, 1u);
}

TEST_F(ChangeNotificationTest, AnEarlierTimedChangeGetsItsOwnWakeUp) {
    world.advance(100ms);
    world.addApp(R"({"pid": 9, "statusItems": [{}], "quitsAtMs": 200})");
    world.runUntilIdle();
    deliveries.clear();

    world.advance(200ms);  // the launched one quits at 300 ms, before the other's 500
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_FALSE(world.desktop.isRunning(9));
    EXPECT_TRUE(world.desktop.isRunning(8));
    world.advance(200ms);
    EXPECT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(windowsSeen, 1u);
}

TEST_F(ChangeNotificationTest, ADroppedSubscriptionHearsNothingMore) {
    world.desktop.quit(7);
    subscription.reset();
    world.advance(1s);
    EXPECT_TRUE(deliveries.empty());
    // Without observers the desktop posts nothing on the main scheduler.
    world.desktop.quit(8);
    EXPECT_EQ(world.time.pendingTaskCount(), 0u);
}

}  // namespace
}  // namespace velomar::sim
