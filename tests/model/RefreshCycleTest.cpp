#include "ModelFixture.h"

#include <chrono>

namespace velomar::test {
namespace {

using namespace std::chrono_literals;

class RefreshCycleTest : public ModelFixture {};

TEST_F(RefreshCycleTest, ScansOnTheWorkQueueAndAppliesTheResultOnMain) {
    makeWorld();
    MenuModel& m = makeModel();
    int completions = 0;
    m.refresh([&] { ++completions; });

    // Nothing of the scan is applied before the queues run.
    EXPECT_TRUE(m.scanning());
    EXPECT_TRUE(m.items().empty());
    EXPECT_EQ(completions, 0);

    world->runUntilIdle();
    EXPECT_FALSE(m.scanning());
    EXPECT_EQ(completions, 1);
    EXPECT_THAT(itemIDs(), ::testing::UnorderedElementsAre(clockID, wifiID));
    EXPECT_TRUE(m.hiddenIDs().empty());
    EXPECT_TRUE(m.recentlyMovedIDs().empty());
}

TEST_F(RefreshCycleTest, ARescanThatFindsWhatTheLastFoundChangesNothing) {
    // A hidden item between two shown ones: the merge meets it first, as a known item.
    MenuModel& m = scannedModel(R"({"applications":[
      {"pid":101,"bundleIdentifier":"com.example.clock","name":"Clock","statusItems":[{"title":"Clock"}]},
      {"pid":103,"bundleIdentifier":"com.example.radio","name":"Radio","statusItems":[{"title":"Radio","dx":-3000}]},
      {"pid":102,"bundleIdentifier":"com.example.wifi","name":"Wi-Fi","statusItems":[{"title":"Wi-Fi"}]}
    ]})");
    m.refresh();
    world->runUntilIdle();
    const std::vector<std::string> ids = itemIDs();
    const VisibleItems shown = m.visible();
    ASSERT_EQ(m.hiddenIDs().size(), 1u);

    for (int scan = 0; scan < 2; ++scan) {
        m.refresh();
        world->runUntilIdle();
        EXPECT_EQ(itemIDs(), ids);
        // The very same rows: nothing to list again, nothing for the panel to redo.
        EXPECT_TRUE(m.visible().sameAs(shown));
    }
}

TEST_F(RefreshCycleTest, WithoutPermissionEmptiesTheListAndCompletesAtOnce) {
    MenuModel& m = scannedModel();
    ASSERT_FALSE(m.items().empty());
    m.setError("earlier");

    world->desktop.setTrusted(false);
    int completions = 0;
    m.refresh([&] { ++completions; });

    EXPECT_FALSE(m.trusted());
    EXPECT_TRUE(m.items().empty());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(m.scanning());
    EXPECT_EQ(m.error(), "earlier");
}

TEST_F(RefreshCycleTest, RefreshWhileScanningOrMovingIsDroppedWithoutItsCompletion) {
    MenuModel& m = scannedModel();
    MenuBarItem clock = item(clockID);

    // While a scan runs.
    int first = 0, second = 0;
    m.refresh([&] { ++first; });
    m.refresh([&] { ++second; });
    world->runUntilIdle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(m.scanning());

    // While an icon moves: trust is still read afresh, nothing else happens.
    scripted->hold();
    m.toggleVisibility(clock);
    ASSERT_EQ(m.movingID(), clockID);
    world->desktop.quit(102);
    int duringMove = 0;
    m.refresh([&] { ++duringMove; });
    EXPECT_FALSE(m.scanning());
    world->runUntilIdle();
    EXPECT_EQ(duringMove, 0);
    EXPECT_THAT(itemIDs(), ::testing::Contains(wifiID));  // no rescan ran
}

TEST_F(RefreshCycleTest, HandsTheScanTheScreensAndCameraHousingsInWindowServerSpace) {
    MenuModel& m = scannedModel();
    const Rect clock = world->frameOf(101);

    // A housing exactly over the clock's icon: its auxiliary areas end and begin at
    // the icon's edges (screen coordinates, y up; the menu bar is 24 points high).
    Screen laptop{Rect(0, 0, 1440, 900), EdgeInsets{24, 0, 0, 0}, Rect(0, 876, clock.minX(), 24),
                  Rect(clock.maxX(), 876, 1440 - clock.maxX(), 24)};
    world->desktop.setScreens({laptop});
    m.refresh();
    world->runUntilIdle();
    EXPECT_EQ(m.hiddenIDs(), IdentitySet{clockID});

    // Without any screen nothing is wholly on a screen.
    world->desktop.setScreens({});
    m.refresh();
    world->runUntilIdle();
    EXPECT_EQ(m.hiddenIDs(), (IdentitySet{clockID, wifiID}));
}

TEST_F(RefreshCycleTest, JustMovedItemMissedByTheScanStaysWithFreshGeometry) {
    // Whether the move worked or not, the next scan keeps the item it misses.
    for (std::optional<std::string> outcome :
         {std::optional<std::string>(), std::optional<std::string>("Taşınamadı.")}) {
        SCOPED_TRACE(outcome.value_or("success"));
        MenuModel& m = scannedModel();
        MenuBarItem clock = item(clockID);
        scripted->answerWith([&](const MenuBarItem&, bool) {
            // The clock stops answering Accessibility requests and its icon grows:
            // the next scan misses it, but its window still tells where it is.
            world->desktop.setApplicationFaults(101, /*hangs=*/true, false, false);
            world->desktop.setStatusItemWidth(101, 0, 40);
            return outcome;
        });
        m.toggleVisibility(clock);
        world->advance(2s);

        EXPECT_EQ(m.lastAction(), outcome ? "hide-failed" : "hide-confirmed");
        ASSERT_THAT(itemIDs(), ::testing::Contains(clockID));
        EXPECT_EQ(MacMenuBar::discovered(item(clockID)).frame, world->frameOf(101));
        EXPECT_EQ(MacMenuBar::discovered(item(clockID)).frame->width(), 40);
        EXPECT_TRUE(m.recentlyMovedIDs().empty());

        // Once the identity is neither hidden nor just moved, a missed item goes.
        m.refresh();
        world->advance(2s);
        EXPECT_THAT(itemIDs(), ::testing::Not(::testing::Contains(clockID)));
    }
}

TEST_F(RefreshCycleTest, ItemOfAnEndedApplicationGoesEvenWhenHidden) {
    MenuModel& m = scannedModel();
    MenuBarItem clock = item(clockID);
    scripted->hold();
    m.toggleVisibility(clock);
    world->runUntilIdle();
    world->desktop.quit(101);
    scripted->answer(std::nullopt);
    EXPECT_TRUE(m.hiddenIDs().contains(clockID));  // kept for the merge
    world->runUntilIdle();

    EXPECT_EQ(itemIDs(), std::vector<std::string>{wifiID});
    EXPECT_FALSE(m.hiddenIDs().contains(clockID));
}

// The model listens to its menu bar from construction to destruction: a change after
// it has gone reaches nobody.
TEST_F(RefreshCycleTest, ListensToTheMenuBarsChangesForItsLifetimeOnly) {
    MenuModel& m = scannedModel();
    int scans = 0;
    ChangeSignal::Connection watch = m.observe([&, wasScanning = false]() mutable {
        if (m.scanning() && !wasScanning) ++scans;
        wasScanning = m.scanning();
    });
    world->desktop.addScreen(Screen{Rect(1440, 0, 1920, 1080), {}, std::nullopt, std::nullopt});
    world->runUntilIdle();
    EXPECT_EQ(scans, 1);

    model.reset();
    EXPECT_FALSE(menuBar->hiddenSection().onLayoutInvalidated);
    world->desktop.removeScreen(1);
    world->runUntilIdle();
}

TEST_F(RefreshCycleTest, PermissionPollNoticesGrantAndWithdrawalWithinASecond) {
    makeWorld();
    world->desktop.setTrusted(false);
    MenuModel& m = makeModel();
    m.startPermissionMonitoring();

    world->desktop.setTrusted(true);
    world->advance(999ms);
    EXPECT_FALSE(m.trusted());
    world->advance(1ms);
    EXPECT_TRUE(m.trusted());
    EXPECT_EQ(m.items().size(), 2u);

    world->desktop.setTrusted(false);
    world->advance(1s);
    EXPECT_FALSE(m.trusted());
    EXPECT_TRUE(m.items().empty());

    // Stopped, the poll notices nothing.
    m.stopPermissionMonitoring();
    world->desktop.setTrusted(true);
    world->advance(5s);
    EXPECT_FALSE(m.trusted());

    // Restarting replaces the schedule rather than adding a second one.
    int changes = 0;
    auto connection = m.observe([&] { ++changes; });
    m.startPermissionMonitoring();
    m.startPermissionMonitoring();
    world->advance(1s);
    EXPECT_TRUE(m.trusted());
    world->advance(10s);
    EXPECT_FALSE(m.scanning());
    const int settled = changes;
    world->advance(10s);
    EXPECT_EQ(changes, settled);
}

TEST_F(RefreshCycleTest, PermissionsRereadsTrustAndOpensThePrivacyPaneWithoutScanning) {
    makeWorld();
    world->desktop.setTrusted(false);
    MenuModel& m = makeModel();
    world->desktop.setTrusted(true);

    m.permissions();
    EXPECT_TRUE(m.trusted());
    EXPECT_FALSE(m.scanning());
    EXPECT_EQ(world->desktop.openedURLs(),
              std::vector<std::string>{std::string(accessibilityPrivacySettingsURL)});
}

TEST_F(RefreshCycleTest, ObserversHearEachChangeUntilDisconnected) {
    makeWorld();
    MenuModel& m = makeModel();
    int changes = 0;
    ChangeSignal::Connection connection = m.observe([&] { ++changes; });

    m.setQuery("clo");
    EXPECT_EQ(changes, 1);
    m.setQuery("clo");  // no change, no news
    EXPECT_EQ(changes, 1);

    m.refresh();
    EXPECT_GE(changes, 2);  // scanning
    const int beforeApply = changes;
    world->runUntilIdle();
    EXPECT_GT(changes, beforeApply);  // items, scanning

    connection.disconnect();
    const int last = changes;
    m.setHiddenOnly(true);
    m.setShowingSettings(true);
    EXPECT_EQ(changes, last);
}

TEST_F(RefreshCycleTest, LateAnswersAfterTheModelIsGoneDoNothing) {
    // A press, a move and a poll in flight.
    scannedModel();
    model->startPermissionMonitoring();
    model->open(item(clockID));
    scripted->hold();
    model->toggleVisibility(item(clockID));
    world->runUntilIdle();
    ASSERT_EQ(scripted->heldMoves(), 1u);
    model.reset();
    scripted->answer(std::nullopt);
    world->desktop.setTrusted(false);
    world->advance(3s);

    // A scan whose result is on its way: a hanging application keeps the work
    // queue busy, so the result is posted for later.
    world->desktop.setTrusted(true);
    world->desktop.setApplicationFaults(102, /*hangs=*/true, false, false);
    makeModel().refresh();
    world->runUntilIdle();
    ASSERT_TRUE(model->scanning());
    model.reset();
    world->advance(3s);
    SUCCEED();  // the sanitizers and the absence of a crash are the check
}

}  // namespace
}  // namespace velomar::test
