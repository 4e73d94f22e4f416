/*
 * Runs whole hide and show moves against the simulated desktop and checks the message, the time
 * taken on the virtual clock, the final frames and the record file. A hide puts the icon left of a
 * very wide separator, which pushes it off the screens; a show puts it back beside Velomar's own
 * icon. The first hide creates the separator, and many tests do one first so that the move they
 * measure starts from that state. The failure tests also check how far the record got and that
 * nothing the move created is left behind.
 */
#include "macos/hidden/HiddenSectionFixture.h"
#include "macos/hidden/MoveMessages.h"
#include "macos/rules/MacItemRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velomar::test {
namespace {

namespace Messages = MoveMessages;

using HiddenSectionMoveTest = HiddenSectionFixture;

TEST_F(HiddenSectionMoveTest, FirstHideCreatesTheSeparatorAndIsConfirmed) {
    const Point cursorBefore = world.desktop.cursorLocation();
    // Read before the move, so the same window can be looked up afterwards wherever it ended up.
    const WindowID icon = *itemOf(101).windowID;

    MoveOutcome outcome = hide(101);

    EXPECT_EQ(outcome.message, std::nullopt);
    // The separator's layout pause plus the two mandatory polls; nothing else waits.
    EXPECT_EQ(outcome.took, 120ms + 20ms + 40ms);

    ASSERT_NE(controller->separator(), nullptr);
    // Twice the 1440-point screen is 2880, so the minimum width applies.
    EXPECT_EQ(controller->separator()->length(), 10000);
    ASSERT_NE(controller->separator()->button(), nullptr);
    EXPECT_EQ(controller->separator()->button()->title(), "");
    EXPECT_FALSE(controller->separator()->button()->isEnabled());

    std::optional<MenuBarWindow> boundary = controller->statusWindow(*controller->separator());
    ASSERT_TRUE(boundary.has_value());
    Rect iconFrame = world.desktop.statusWindow(icon)->frame;
    // Hidden means left of the separator, with one point of tolerance at the shared edge. The
    // check below adds that the separator's width really carried the icon off the screens.
    EXPECT_LE(iconFrame.maxX(), boundary->frame.minX() + 1);
    EXPECT_FALSE(onSomeScreen(iconFrame));

    EXPECT_EQ(world.desktop.cursorLocation(), cursorBefore);
    EXPECT_EQ(world.desktop.cursorHideCount(), 0);

    std::optional<nlohmann::json> file = record();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ((*file)["stage"], "confirmed");
    EXPECT_EQ((*file)["action"], "hide");
    EXPECT_EQ((*file)["targetID"], boundary->id);
    EXPECT_EQ((*file)["sourceID"], icon);
    EXPECT_EQ((*file)["sourceAfter"], iconFrame.text());
    EXPECT_EQ((*file)["boundaryAfter"], boundary->frame.text());
    EXPECT_EQ((*file)["reorderingVisible"], false);
    EXPECT_EQ((*file)["checkedAt"], "2026-01-01T00:00:00Z");
    expectAllReleased();
}

// The press location is 10000 points beyond the right and bottom edges of the 1440 by 900 screen,
// so position cannot pick the icon. The window number in the event does that, which is why it is
// compared with the id found before the move.
TEST_F(HiddenSectionMoveTest, PressIsACommandClickOutsideEveryScreenAimedAtTheIconsWindow) {
    const DiscoveredItem item = itemOf(101);
    ASSERT_EQ(hide(101).message, std::nullopt);

    std::vector<sim::ReceivedEvent> received = world.desktop.receivedEvents();
    auto press = std::find_if(received.begin(), received.end(), [](const auto& e) {
        return e.pid == 101 && e.type == EventType::leftMouseDown;
    });
    ASSERT_NE(press, received.end());
    EXPECT_EQ(press->flags, event_flag::command);
    EXPECT_EQ(press->window, *item.windowID);
    EXPECT_EQ(press->location, (Point{1440 + 10000, 900 + 10000}));
    EXPECT_GT(press->userData, 0);
    // The probes never reach the process.
    EXPECT_TRUE(std::none_of(received.begin(), received.end(),
                             [](const auto& e) { return e.type == EventType::null; }));
}

TEST_F(HiddenSectionMoveTest, ShowLandsNextToVelomarAtTheFirstAttempt) {
    ASSERT_EQ(hide(101).message, std::nullopt);
    const Point cursorBefore = world.desktop.cursorLocation();

    MoveOutcome outcome = show(101);

    EXPECT_EQ(outcome.message, std::nullopt);
    // The separator already exists, so its 120 ms pause falls away and the two polls remain.
    EXPECT_EQ(outcome.took, 20ms + 40ms);
    Rect iconFrame = world.desktop.statusWindowOf(101, 0)->frame;
    // Exact contact with Velomar's icon, not merely a place on the screen, is what a successful
    // show has to reach.
    EXPECT_EQ(iconFrame.maxX(), ownFrame().minX());
    EXPECT_FALSE(MacItemRules::possiblyHidden(iconFrame, controller->screenGeometry().screens, {}));
    EXPECT_EQ(world.desktop.cursorLocation(), cursorBefore);

    std::optional<nlohmann::json> file = record();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ((*file)["action"], "show");
    EXPECT_EQ((*file)["stage"], "confirmed");
    // A show aims at Velomar's own window, whereas a hide aims at the separator's.
    EXPECT_EQ((*file)["targetID"], world.desktop.ownStatusWindows().front().id);
    expectAllReleased();
}

TEST_F(HiddenSectionMoveTest, ShowThatStaysHiddenFailsAfterOneAttempt) {
    ASSERT_EQ(hide(101).message, std::nullopt);
    // Set after the hide, which needs the application to accept the drag.
    world.desktop.setApplicationFaults(101, false, false, /*refusesDrag=*/true);

    MoveOutcome outcome = show(101);

    EXPECT_EQ(outcome.message, message(Messages::showUnconfirmed));
    // Pick-up (20 ms + 24 × 20 ms) and confirmation (40 ms + 29 × 40 ms) run out once.
    EXPECT_EQ(outcome.took, 500ms + 1200ms);
    std::optional<nlohmann::json> file = record();
    ASSERT_TRUE(file.has_value());
    // The record keeps the last stage reached: the release went out, but the icon was not seen at
    // its new place. As the icon did not become visible, no second attempt to reorder it follows,
    // and the time covers one round of 500 + 1200 ms.
    EXPECT_EQ((*file)["stage"], "mouse-up-delivered");
    EXPECT_EQ((*file)["reorderingVisible"], false);
    expectAllReleased();
}

// A wide icon of another application sits between Velomar's icon and the separator,
// so the usual drop point falls on its left half.
class ShowBehindAnotherIconTest : public HiddenSectionFixture {
protected:
    // Runs after the base class has placed Velomar's icon and before the first hide creates the
    // separator, which gives the order that the test needs.
    ShowBehindAnotherIconTest() {
        world.addApp(R"({"pid":202,"name":"Wide","statusItems":[{"width":40}]})");
    }
};

// The icon must end between the wide icon and Velomar's, so touching Velomar's left edge rules out
// a stop beyond the wide one. The reorderingVisible flag is true here, unlike in the moves that
// take a single attempt.
TEST_F(ShowBehindAnotherIconTest, ShowReordersAtTheSecondAttempt) {
    ASSERT_EQ(hide(101).message, std::nullopt);

    MoveOutcome outcome = show(101);

    EXPECT_EQ(outcome.message, std::nullopt);
    Rect iconFrame = world.desktop.statusWindowOf(101, 0)->frame;
    EXPECT_EQ(iconFrame.maxX(), ownFrame().minX());
    std::optional<nlohmann::json> file = record();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ((*file)["reorderingVisible"], true);
    EXPECT_EQ((*file)["stage"], "confirmed");
    expectAllReleased();
}

// A held button is given 300 ms to come up, while Option or Command refuses the move at once. Caps
// Lock does not count as held input, and that move takes the normal 120 + 20 + 40 = 180 ms. Its
// case has to stay last: it succeeds and writes a record, which would break the check for no
// record in any refused case after it. Its 120 ms pause also shows that the refusals before it
// created no separator.
TEST_F(HiddenSectionMoveTest, HeldInputIsRefused) {
    struct Case {
        const char* name;
        unsigned button;  // bit to hold, 0 for none
        EventFlags flags;
        std::optional<std::string> expected;
        std::chrono::milliseconds took;
    };
    const Case cases[] = {
        {"button held", 1, 0, message(Messages::releaseInput), 300ms},
        {"Option held", 0, event_flag::alternate, message(Messages::releaseInput), 0ms},
        {"Command held", 0, event_flag::command, message(Messages::releaseInput), 0ms},
        {"Caps Lock only", 0, event_flag::alphaShift, std::nullopt, 180ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both inputs are set in each round, so nothing held for the previous case carries over.
        world.desktop.setMouseButtonHeld(MouseButton::left, c.button != 0);
        world.desktop.setModifierFlags(c.flags);
        MoveOutcome outcome = hide(101);
        EXPECT_EQ(outcome.message, c.expected);
        EXPECT_EQ(outcome.took, c.took);
        if (c.expected) {
            EXPECT_FALSE(record().has_value()) << "a refused move writes no record";
            EXPECT_EQ(world.desktop.cursorHideCount(), 0);
        }
    }
    world.desktop.setMouseButtonHeld(MouseButton::left, false);
    world.desktop.setModifierFlags(0);
    expectAllReleased();
}

TEST_F(HiddenSectionMoveTest, ButtonReleasedWithinTheWaitLetsTheMoveGoOn) {
    // The polls are 20 ms apart, so a release at 45 ms is noticed at 60 ms. The ordinary 180 ms of
    // a first hide follow, 240 ms in total.
    world.desktop.holdMouseButtonUntil(MouseButton::left, world.now() + 45ms);
    MoveOutcome outcome = hide(101);
    EXPECT_EQ(outcome.message, std::nullopt);
    // Released between the second and the third poll.
    EXPECT_EQ(outcome.took, 60ms + 120ms + 20ms + 40ms);
}

// Three ways to lose the window: none was matched, the recorded owner is not the expected process,
// or the id names no existing window. Each must be refused before a record is written, and the
// controller must be free again afterwards.
TEST_F(HiddenSectionMoveTest, ItemWithoutItsWindowIsRefused) {
    DiscoveredItem unmatched = itemOf(101);
    unmatched.windowID.reset();
    unmatched.windowOwnerPID.reset();
    DiscoveredItem wrongOwner = itemOf(101);
    wrongOwner.windowOwnerPID = 999;
    DiscoveredItem closed = itemOf(101);
    closed.windowID = 7777;

    for (DiscoveredItem& item : {std::ref(unmatched), std::ref(wrongOwner), std::ref(closed)}) {
        EXPECT_EQ(run(controller->setHidden(true, item, own)).message,
                  message(Messages::positionUnknown));
    }
    EXPECT_FALSE(record().has_value());
    EXPECT_FALSE(controller->moving());
}

TEST_F(HiddenSectionMoveTest, RefusedAtOnceWhenBusyUntrustedOrQuit) {
    // A second request while a move runs does not disturb it.
    std::optional<std::optional<std::string>> first;
    start(controller->setHidden(true, itemOf(101), own),
          [&](std::optional<std::string> m) { first = m; });
    // No time has passed since start, so the controller marks itself busy before its first wait.
    EXPECT_TRUE(controller->moving());
    MoveOutcome second = run(controller->setHidden(true, itemOf(101, 1), own));
    EXPECT_EQ(second.message, message(Messages::cannotMoveNow));
    EXPECT_EQ(second.took, 0ms);
    // The refused request must not clear the busy mark, which still belongs to the first move.
    EXPECT_TRUE(controller->moving());
    world.advance(1s);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, std::nullopt);

    world.desktop.setTrusted(false);
    EXPECT_EQ(show(101).message, message(Messages::cannotMoveNow));
    EXPECT_FALSE(controller->moving());

    world.desktop.setTrusted(true);
    // Taken while the application still runs, because itemOf looks up the owner and the window in
    // the live desktop. The move then meets an item whose process has quit.
    DiscoveredItem item = itemOf(101, 1);
    world.desktop.quit(101);
    EXPECT_EQ(run(controller->setHidden(true, item, own)).message,
              message(Messages::cannotMoveNow));
    EXPECT_FALSE(controller->moving());
    expectAllReleased();
}

TEST_F(HiddenSectionMoveTest, SeparatorRightOfVelomarsIconIsRefusedAndKept) {
    // While the menu bar lays the new separator out, the user Command-drags Velomar's
    // icon to the far left, past the separator.
    const WindowID ownWindow = world.desktop.ownStatusWindows().front().id;
    const ProcessID self = world.platform.process.processIdentifier();
    std::optional<std::optional<std::string>> result;
    start(controller->setHidden(true, itemOf(101), own),
          [&](std::optional<std::string> m) { result = m; });
    // The separator is created before the first wait, so the events below arrive during its 120 ms
    // layout pause.
    ASSERT_NE(controller->separator(), nullptr);

    EventSourceRef source = world.platform.events.createSource(EventSourceStateID::hidSystemState);
    EventRef grab = world.platform.events.createMouseEvent(source, EventType::leftMouseDown,
                                                           {0, 12}, MouseButton::left);
    grab->setFlags(event_flag::command);
    // Names Velomar's window as the one under the pointer, so the drag takes hold of that icon.
    grab->setIntegerValueField(EventField::mouseEventWindowUnderMousePointer, ownWindow);
    EventRef release = world.platform.events.createMouseEvent(source, EventType::leftMouseUp,
                                                              {-100000, 12}, MouseButton::left);
    // Press before release, and both before the clock advances. The release point at x -100000
    // lies far beyond the left end of the 10000-point separator.
    world.platform.events.postToPid(self, grab);
    world.platform.events.postToPid(self, release);

    world.advance(1s);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, message(Messages::notOneMenuBar));
    // The separator outlives the refusal, although the move stops before a record is written.
    EXPECT_NE(controller->separator(), nullptr);
    EXPECT_FALSE(record().has_value());
    EXPECT_FALSE(controller->moving());
}

TEST_F(HiddenSectionMoveTest, MissingSeparatorOrOwnWindowIsRefused) {
    // Without Velomar's own window there is nothing to keep the icon beside.
    EXPECT_EQ(run(controller->setHidden(true, itemOf(101), nullptr)).message,
              message(Messages::notOneMenuBar));

    // A fresh controller has no separator yet and must ask for one, which the creation fault then
    // denies. The layout pause still passes before the refusal, hence the 120 ms.
    HiddenSectionController second(world.platform, storage);
    sim::FaultSetup faults = world.desktop.faults();
    faults.statusItemCreation = true;
    world.desktop.setFaults(faults);
    MoveOutcome outcome = run(second.setHidden(true, itemOf(101), own));
    EXPECT_EQ(outcome.message, message(Messages::notOneMenuBar));
    EXPECT_EQ(outcome.took, 120ms);
    EXPECT_EQ(second.separator(), nullptr);
    EXPECT_FALSE(record().has_value());
}

// A 1512-point laptop screen whose camera housing covers x 664 … 848, and one icon so
// wide that Velomar's own icon ends up behind the housing.
class VelomarBehindTheNotchTest : public HiddenSectionFixture {
protected:
    // The two icons take 24 + 680 = 704 points from the right edge at 1512, so Velomar's 24-point
    // icon covers 784 to 808, inside the housing.
    VelomarBehindTheNotchTest()
        : HiddenSectionFixture(R"({
            "screens":[{"frame":{"x":0,"y":0,"width":1512,"height":982},"safeAreaTop":38,
                        "auxiliaryTopLeft":{"x":0,"y":944,"width":664,"height":38},
                        "auxiliaryTopRight":{"x":848,"y":944,"width":664,"height":38}}],
            "applications":[{"pid":101,"statusItems":[{"width":24},{"width":680}]}]})") {}
};

TEST_F(VelomarBehindTheNotchTest, EveryMoveIsRefused) {
    // Confirms the setup, so the refusals below come from the notch and not from some other
    // obstacle.
    ASSERT_TRUE(ownFrame().intersects(controller->screenGeometry().notches.at(0)));
    EXPECT_EQ(hide(101).message, message(Messages::noRoomForVelomar));
    EXPECT_EQ(show(101).message, message(Messages::noRoomForVelomar));
    EXPECT_FALSE(record().has_value());
    EXPECT_EQ(world.desktop.cursorHideCount(), 0);
}

// The application does not react to posted events, so a press sent to it is not confirmed.
class IgnoringApplicationTest : public HiddenSectionFixture {
protected:
    IgnoringApplicationTest()
        : HiddenSectionFixture(R"({"applications":[
            {"pid":101,"ignoresEvents":true,"statusItems":[{"title":"Deaf"}]}]})") {}
};

// The first hide gets the separator's creation out of the way and the pause lets its leftovers
// settle, so the second one measures the 300 ms press wait by itself.
TEST_F(IgnoringApplicationTest, PressNotDeliveredPostsTheCancelRelease) {
    ASSERT_EQ(hide(101).message, message(Messages::pressRefused));  // creates the separator
    world.advance(1s);
    const Point cursorBefore = world.desktop.cursorLocation();
    const std::size_t postedBefore = world.desktop.postedEvents().size();
    const DiscoveredItem item = itemOf(101);

    MoveOutcome outcome = hide(101);

    EXPECT_EQ(outcome.message, message(Messages::pressRefused));
    EXPECT_EQ(outcome.took, 300ms);
    std::vector<sim::PostedEvent> posted = world.desktop.postedEvents();
    // Drops what the first hide posted; its own cancelling releases would otherwise be counted
    // too.
    posted.erase(posted.begin(), posted.begin() + static_cast<std::ptrdiff_t>(postedBefore));
    std::vector<sim::PostedEvent> cancels;
    std::copy_if(posted.begin(), posted.end(), std::back_inserter(cancels),
                 [](const auto& e) { return e.type == EventType::leftMouseUp; });
    // The release goes out twice, to the session and to the process itself. Both are plain
    // releases at the icon's centre with no Command flag, so they end the press where the icon
    // already is instead of dropping it elsewhere.
    ASSERT_EQ(cancels.size(), 2u);
    EXPECT_EQ(cancels[0].where, sim::PostedEvent::Where::session);
    EXPECT_EQ(cancels[1].where, sim::PostedEvent::Where::pid);
    EXPECT_EQ(cancels[1].pid, 101);
    for (const auto& cancel : cancels) {
        EXPECT_EQ(cancel.location, (Point{item.frame->midX(), item.frame->midY()}));
        EXPECT_EQ(cancel.field(EventField::mouseEventWindowUnderMousePointer), *item.windowID);
        EXPECT_EQ(cancel.flags, 0u);
    }
    EXPECT_EQ(world.desktop.cursorLocation(), cursorBefore);
    EXPECT_EQ(world.desktop.cursorHideCount(), 0);

    std::optional<nlohmann::json> file = record();
    ASSERT_TRUE(file.has_value());
    // The stage does not advance because the press was not confirmed, yet the frames after the
    // attempt are still recorded.
    EXPECT_EQ((*file)["stage"], "prepared");
    EXPECT_TRUE(file->contains("sourceAfter"));
    EXPECT_TRUE(file->contains("mainAfter"));
    EXPECT_TRUE(file->contains("boundaryAfter"));
    expectAllReleased();
}

// The record is written at the prepared stage before the event objects are made, so it exists even
// though the move ends there.
TEST_F(HiddenSectionMoveTest, EventSourceOrEventCreationFailing) {
    for (bool sourceFails : {true, false}) {
        SCOPED_TRACE(sourceFails ? "event source" : "event");
        sim::FaultSetup faults;
        faults.eventSourceCreation = sourceFails;
        faults.eventCreation = !sourceFails;
        world.desktop.setFaults(faults);
        MoveOutcome outcome = hide(101);
        EXPECT_EQ(outcome.message, message(Messages::requestNotCreated));
        std::optional<nlohmann::json> file = record();
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ((*file)["stage"], "prepared");
        EXPECT_TRUE(world.desktop.warps().empty()) << "the cursor was never touched";
        // Removed so that the next round finds a record it wrote itself, not the one left by this
        // round.
        std::filesystem::remove(recordPath());
    }
    world.desktop.setFaults({});
    expectAllReleased();
}

TEST_F(HiddenSectionMoveTest, IconThatVanishesDuringTheMoveLeavesNoSourceAfter) {
    // Uses the other icon to create the separator, so the move below has no layout pause and its
    // steps fall at 20 and 60 ms.
    ASSERT_EQ(hide(101, 1).message, std::nullopt);  // the separator exists from here on
    std::optional<std::optional<std::string>> result;
    start(controller->setHidden(true, itemOf(101), own),
          [&](std::optional<std::string> m) { result = m; });
    world.advance(30ms);  // picked up, the release delivered, confirming
    world.desktop.quit(101);
    // Longer than the 1200 ms for which confirmation keeps polling, so the move has given up by
    // then.
    world.advance(3s);

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, message(Messages::hideUnconfirmed));
    std::optional<nlohmann::json> file = record();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ((*file)["stage"], "mouse-up-delivered");
    // The vanished window has no frame to record, while Velomar's own window still has one.
    EXPECT_FALSE(file->contains("sourceAfter"));
    EXPECT_TRUE(file->contains("mainAfter"));
    expectAllReleased();
}

// The screen change must neither stop the running move nor leave the separator too short for the
// new arrangement.
TEST_F(HiddenSectionMoveTest, ScreenChangeDuringAMoveRenewsTheSeparatorAndCallsTheHook) {
    std::vector<double> lengthsSeen;
    controller->onLayoutInvalidated = [&] {
        // Reads the length inside the hook, so the test also fixes the order: the separator is
        // widened first, then the hook is called.
        lengthsSeen.push_back(controller->separator() ? controller->separator()->length() : 0);
    };
    std::optional<std::optional<std::string>> result;
    start(controller->setHidden(true, itemOf(101), own),
          [&](std::optional<std::string> m) { result = m; });
    // The press is confirmed at 120 + 20 = 140 ms and the move would finish at 180 ms, so 150 ms
    // falls between the two.
    world.advance(150ms);  // the separator exists; the press has been delivered
    ASSERT_TRUE(controller->moving());

    world.desktop.addScreen(Screen{Rect(-4000, 0, 3840, 2160), {}, std::nullopt, std::nullopt});
    world.advance(1ms);

    // One call, with the new width already in place. The outer edges are -4000 and 1440, so the
    // gap between the screens counts as well: 5440 doubled is 10880.
    EXPECT_EQ(lengthsSeen, std::vector<double>{(1440 + 4000) * 2});
    EXPECT_TRUE(controller->moving());
    world.advance(3s);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::nullopt);
    expectAllReleased();
}

}  // namespace
}  // namespace velomar::test
