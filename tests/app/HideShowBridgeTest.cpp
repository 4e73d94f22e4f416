/*
 * Hides a menu bar icon through the model on a simulated desktop and checks what becomes of the
 * open panel, the icon's frame, the record of the last move and the model's scans. An observer on
 * the model turns its state changes into times on the virtual clock, and the tests advance that
 * clock by hand and compare. A request is picked up on a later turn of the main thread, so a test
 * has to run the world before it can see the panel close.
 */
#include "AppFixture.h"
#include "macos/hidden/MoveMessages.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace velomar::test {
namespace {

// The bridge between the model's hide/show requests and the hidden section, with
// the model's moves and scans watched on the virtual clock.
class HideShowBridgeTest : public AppFixture {
protected:
    void SetUp() override {
        launch();
        // The observer is told that something changed, not what, so it compares the model with the
        // state it kept from the previous call. Moving to not moving gives completedAt, not
        // scanning to scanning gives an entry in scanStarts.
        watch = model().observe([this] {
            // Has to come before the next line, which overwrites the old state this edge is read
            // from.
            if (wasMoving && !model().movingID()) completedAt = world.now();
            wasMoving = model().movingID().has_value();
            if (model().scanning() && !wasScanning) scanStarts.push_back(world.now());
            wasScanning = model().scanning();
        });
    }

    void openPanel() {
        clickStatusItem();
        ASSERT_TRUE(popover->shown);
        ASSERT_EQ(model().items().size(), 2u);
    }

    // Starts hiding the clock's icon and runs the clock until the model has its answer.
    void hideClockAndWait() {
        const MenuBarItem* clock = item("Clock");
        ASSERT_NE(clock, nullptr);
        // Forgets an earlier move's end, which would otherwise stop the loop below before its
        // first step.
        completedAt.reset();
        model().toggleVisibility(*clock);
        ASSERT_TRUE(model().movingID());
        // Gives up after 10 virtual seconds. The 1ms steps leave the clock less than a step past
        // the answer, so a caller can still look at what follows it.
        for (int step = 0; step < 10'000 && !completedAt; ++step) world.advance(1ms);
        ASSERT_TRUE(completedAt) << "the move did not finish";
    }

    bool onSomeScreen(const Rect& frame) {
        for (const Screen& screen : world.platform.screens.screens()) {
            if (screen.frame.intersects(frame)) return true;
        }
        return false;
    }

    // Yields nothing if the file cannot be opened, which the tests take as no move recorded.
    // Content that is not JSON makes parse throw and fails the test.
    std::optional<nlohmann::json> lastMove() {
        std::ifstream in(storageFile("Velomar-last-move.json"));
        if (!in) return std::nullopt;
        return nlohmann::json::parse(in);
    }

    ChangeSignal::Connection watch;
    bool wasMoving = false;
    bool wasScanning = false;
    std::optional<TimePoint> completedAt;
    std::vector<TimePoint> scanStarts;
};

TEST_F(HideShowBridgeTest, HidingFromTheOpenPanelClosesItAndShowsItAgain150msAfterTheAnswer) {
    openPanel();
    const Rect before = world.frameOf(101);
    ASSERT_TRUE(onSomeScreen(before));

    const MenuBarItem* clock = item("Clock");
    model().toggleVisibility(*clock);
    // Lets the queued request run. Right after toggleVisibility the panel is still shown.
    world.runUntilIdle();
    EXPECT_FALSE(popover->shown) << "the panel must not cover the menu bar during the move";
    for (int step = 0; step < 10'000 && !completedAt; ++step) world.advance(1ms);
    ASSERT_TRUE(completedAt);

    EXPECT_EQ(model().error(), std::nullopt);
    EXPECT_TRUE(model().hiddenIDs().contains("com.example.clock|Clock|0"));
    EXPECT_FALSE(onSomeScreen(world.frameOf(101))) << "the icon left the menu bar";
    auto record = lastMove();
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["stage"], "confirmed");
    EXPECT_EQ((*record)["action"], "hide");

    // Turns an absolute target into a distance from now, since the loop may have stepped past the
    // answer. With the answer at 2000.4ms and the clock at 2001ms it advances 149.399999ms, and
    // the single nanosecond below then lands exactly on 150ms.
    world.advance(*completedAt + 150ms - 1ns - world.now());
    EXPECT_FALSE(popover->shown);
    world.advance(1ns);
    EXPECT_TRUE(popover->shown);
    // One show comes from the click in openPanel, the other from the return after the move.
    EXPECT_EQ(popover->shows, 2);
    EXPECT_EQ(popover->anchor, &button());
    EXPECT_EQ(popover->edge, RectEdge::minY);

    // Showing again neither activates nor refreshes: the one scan after the answer
    // is the model's own.
    world.advance(1s);
    EXPECT_EQ(application.activations, 1);
    // The comparison includes completedAt itself, because a scan may start at the very instant the
    // move ends.
    EXPECT_EQ(std::count_if(scanStarts.begin(), scanStarts.end(),
                            [&](TimePoint t) { return t >= *completedAt; }),
              1);
    EXPECT_TRUE(pollRuns()) << "the poll runs again after re-opening";
}

TEST_F(HideShowBridgeTest, AClosedPanelStaysClosed) {
    // Fills the item list without opening the panel, so that hideClockAndWait can find the clock.
    model().refresh();
    world.runUntilIdle();
    hideClockAndWait();
    EXPECT_EQ(model().error(), std::nullopt);
    // Well past the 150ms after which an open panel would have come back.
    world.advance(1s);
    EXPECT_FALSE(popover->shown);
    EXPECT_EQ(popover->shows, 0);
    EXPECT_FALSE(pollRuns());
}

TEST_F(HideShowBridgeTest, TheMoversMessageReachesTheModelUnchangedAndThePanelReturns) {
    openPanel();
    // A held button makes the move fail with the releaseInput message and leaves the icon where it
    // was. The panel has to return after a failure just as after a success.
    world.desktop.setMouseButtonHeld(MouseButton::left, true);
    hideClockAndWait();
    world.advance(1s);
    EXPECT_EQ(model().error(), std::string(MoveMessages::releaseInput));
    EXPECT_TRUE(onSomeScreen(world.frameOf(101)));
    EXPECT_TRUE(popover->shown);
}

TEST_F(HideShowBridgeTest, APanelTheUserReopenedDuringTheMoveIsNotShownAgain) {
    openPanel();
    model().toggleVisibility(*item("Clock"));
    world.runUntilIdle();
    // The bridge must have closed the panel by now, so that the next click is the one that opens
    // it.
    ASSERT_FALSE(popover->shown);
    clickStatusItem();
    ASSERT_TRUE(popover->shown);
    for (int step = 0; step < 10'000 && !completedAt; ++step) world.advance(1ms);
    ASSERT_TRUE(completedAt);
    world.advance(1s);
    EXPECT_TRUE(popover->shown);
    EXPECT_EQ(popover->shows, 2) << "once by the first click, once by the second";
}

TEST_F(HideShowBridgeTest, AScreenChangeRefreshesOnceButNotDuringAMove) {
    model().refresh();
    world.runUntilIdle();
    // Drops the scan of the refresh above, so that the count covers the screen change alone.
    scanStarts.clear();

    world.desktop.addScreen(Screen{Rect(1440, 0, 1920, 1080), {}, std::nullopt, std::nullopt});
    world.runUntilIdle();
    EXPECT_EQ(scanStarts.size(), 1u);

    scanStarts.clear();
    model().toggleVisibility(*item("Clock"));
    world.advance(5ms);
    // Makes sure the screen change below really falls into the move.
    ASSERT_TRUE(model().movingID());
    world.desktop.removeScreen(1);
    world.runUntilIdle();
    EXPECT_TRUE(scanStarts.empty()) << "dropped while the icon moves";
    // The move ends before the world does: a move cut off mid-flight would leave its
    // suspended work behind.
    world.advance(1s);
    EXPECT_FALSE(model().movingID());
}

// A change the scan under way may have read too early is not lost: one more scan follows
// it, however many changes came meanwhile.
TEST_F(HideShowBridgeTest, ChangesDuringAScanAreReadByOneMoreScanAfterIt) {
    model().refresh();
    ASSERT_TRUE(model().scanning());
    world.desktop.addScreen(Screen{Rect(1440, 0, 1920, 1080), {}, std::nullopt, std::nullopt});
    world.desktop.removeScreen(1);
    world.runUntilIdle();
    // The scan from refresh plus one for both screen changes together. A scan for each change
    // would make three.
    EXPECT_EQ(scanStarts.size(), 2u);
    EXPECT_FALSE(model().scanning());
}

TEST_F(HideShowBridgeTest, TheBridgeStartsOnlyOnTheNextTurnOfTheMainThread) {
    openPanel();
    const Rect before = world.frameOf(101);
    model().toggleVisibility(*item("Clock"));
    // The request is only queued at this point, which leaves room to destroy the delegate before
    // it is acted on.
    EXPECT_TRUE(popover->shown);
    // Gone before that turn, Velomar moves nothing.
    delegate.reset();
    world.advance(1s);
    EXPECT_EQ(world.frameOf(101), before);
    EXPECT_FALSE(lastMove()) << "the menu bar was never asked";
}

// A desktop that gives our status item no button, with a panel shown all the same.
class NoButtonBridgeTest : public AppFixture {
protected:
    // The fault keeps the status item from having a button, so there is nothing to click and
    // nothing to anchor the panel to.
    NoButtonBridgeTest()
        : AppFixture(R"({"faults":{"statusItemButton":true},"applications":[
            {"pid":101,"bundleIdentifier":"com.example.clock","name":"Clock","statusItems":[{"title":"Clock"}]}
          ]})") {}
};

TEST_F(NoButtonBridgeTest, WithoutAButtonThePanelIsNotShownAgain) {
    launch();
    model().refresh();
    world.runUntilIdle();
    ASSERT_EQ(model().items().size(), 1u);
    // Set directly on the popover instead of through a show, which is why the count of shows stays
    // 0 below.
    popover->shown = true;
    model().toggleVisibility(model().items().front());
    world.advance(2s);
    // Proves that the move has ended, so a panel still closed is not just one waiting for the
    // answer.
    ASSERT_THAT(model().lastAction(), ::testing::StartsWith("hide-")) << "the move has its answer";
    EXPECT_FALSE(popover->shown);
    EXPECT_EQ(popover->shows, 0);
}

}  // namespace
}  // namespace velomar::test
