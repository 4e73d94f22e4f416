/*
 * Checks how Command-drags move icons along a simulated status bar: a press lifts an icon, a
 * release drops it, and the drop point decides its new place. The fixture puts this process's icon
 * and a very wide separator left of the applications' icons, and its helpers build, stamp and post
 * the events. Each post runs the world until it is idle, so results can be checked at once, except
 * for a pick-up delay, which needs advance(). Frames shift with every drop that changes the order,
 * so tests read them again before the next one.
 */
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace velomar::sim {
namespace {

using namespace std::chrono_literals;
using test::SimWorld;

// Three applications, this process's icon left of them and the separator left of that.
class DragPhysicsTest : public ::testing::Test {
protected:
    // Items fill the bar leftwards from 1440: pid 7 begins at 1410, 8 at 1390, 9 at 1364 and 11 at
    // 1342. The own icon must be created before the separator, because ownFrame() and
    // separatorFrame() find them by that order. The separator is 10000 wide and reaches far past
    // the left screen edge, so an icon left of it is off screen.
    DragPhysicsTest()
        : world(R"({"applications": [
              {"pid": 7, "statusItems": [{"width": 30}]},
              {"pid": 8, "statusItems": [{"width": 20}]},
              {"pid": 9, "statusItems": [{"width": 26}], "refusesDrag": true},
              {"pid": 11, "statusItems": [{"width": 22}], "pickUpDelayMs": 100}]})") {
        own = world.platform.statusBar.createStatusItem(squareStatusItemLength);
        separator = world.platform.statusBar.createStatusItem(10000);
    }

    Rect ownFrame() const { return world.desktop.ownStatusWindows()[0].frame; }
    Rect separatorFrame() const { return world.desktop.ownStatusWindows()[1].frame; }

    // An event stamped as the mover stamps it: the window in fields 91, 92 and 51, the
    // process in field 40, a stamp of its own in field 42.
    EventRef stamped(ProcessID pid, EventType type, Point at, EventFlags flags, WindowID window) {
        auto e = world.platform.events.createMouseEvent(nullptr, type, at, MouseButton::left);
        e->setFlags(flags);
        e->setIntegerValueField(EventField::mouseEventWindowUnderMousePointer, window);
        e->setIntegerValueField(EventField::mouseEventWindowUnderMousePointerThatCanHandleThisEvent,
                                window);
        e->setIntegerValueField(EventField::mouseEventWindowNumber, window);
        e->setIntegerValueField(EventField::eventTargetUnixProcessID, pid);
        // The counter rises with each event built, so a press and its release carry different
        // stamps unless a test changes one.
        e->setIntegerValueField(EventField::eventSourceUserData, ++stamps);
        return e;
    }
    // The event has been handled when this returns, but no simulated time has passed, so a delayed
    // pick-up is still pending.
    void post(ProcessID pid, const EventRef& e) {
        world.platform.events.postToPid(pid, e);
        world.runUntilIdle();
    }
    void send(ProcessID pid, EventType type, Point at, EventFlags flags, WindowID window) {
        post(pid, stamped(pid, type, at, flags, window));
    }
    // The press beyond the screens, then the release at `drop`, both to the window's owner.
    void commandDrag(ProcessID app, Point drop) {
        // Copied once, so that press and release name the same window and process although the
        // press moves the icon. The application must have a status item, as the optional is
        // dereferenced unchecked.
        const auto w = *world.desktop.statusWindowOf(app, 0);
        send(w.ownerPid, EventType::leftMouseDown, {20000, 20000}, event_flag::command, w.id);
        send(w.ownerPid, EventType::leftMouseUp, drop, 0, w.id);
    }
    static bool onScreen(const Rect& r) { return r.intersects(Rect(0, 0, 1440, 900)); }

    SimWorld world;
    StatusItemRef own;
    StatusItemRef separator;
    std::int64_t stamps = 0;
};

TEST_F(DragPhysicsTest, HideDropsAtTheSeparatorsLeftEdgeAndLandsOffScreen) {
    const Rect sep = separatorFrame();
    commandDrag(8, {sep.minX(), sep.midY()});
    const Rect hidden = world.frameOf(8);
    EXPECT_LE(hidden.maxX(), separatorFrame().minX());
    EXPECT_FALSE(onScreen(hidden));
    // With pid 8 gone from between them, pid 9 moves up to pid 7, from 1364 to 1410 - 26 = 1384.
    EXPECT_EQ(world.frameOf(9), Rect(1384, 0, 26, 24));  // the gap closed
}

TEST_F(DragPhysicsTest, BothKindsOfShowLandRightLeftOfTheOwnIcon) {
    const Rect sep = separatorFrame();
    commandDrag(8, {sep.minX(), sep.midY()});
    // The separator's frame is read again because hiding pid 8 moved the bar's remaining items;
    // the coordinates in sep are out of date by now.
    commandDrag(7, {separatorFrame().minX(), separatorFrame().midY()});
    ASSERT_FALSE(onScreen(world.frameOf(7)));

    // One and a half icon widths left of the own icon: inside the separator's right half.
    commandDrag(8, {ownFrame().minX() - 1.5 * 20, ownFrame().midY()});
    // The drop point was 30 left of the own icon, yet the icon lands flush against it: a drop in
    // the separator's right half goes to the separator's right side.
    EXPECT_EQ(world.frameOf(8).maxX(), ownFrame().minX());
    EXPECT_TRUE(onScreen(world.frameOf(8)));

    // At the own icon's left edge.
    commandDrag(7, {ownFrame().minX(), ownFrame().midY()});
    // The second icon goes in next to the own icon and pushes pid 8 one place to the left, still
    // right of the separator.
    EXPECT_EQ(world.frameOf(7).maxX(), ownFrame().minX());
    EXPECT_EQ(world.frameOf(8).maxX(), world.frameOf(7).minX());
    EXPECT_GE(world.frameOf(8).minX(), separatorFrame().maxX());
}

TEST_F(DragPhysicsTest, LiftMovesTheWindowAndDropsAtTheEndsOfTheBar) {
    const auto w = *world.desktop.statusWindowOf(7, 0);
    const Rect before = w.frame;
    send(7, EventType::leftMouseDown, {20000, 20000}, event_flag::command, w.id);
    EXPECT_TRUE(world.desktop.statusWindow(w.id)->lifted);
    EXPECT_NE(world.frameOf(7), before);
    // Right of everything.
    send(7, EventType::leftMouseUp, {5000, 10}, 0, w.id);
    // Pid 7 was the rightmost item, so a drop at 5000, past the screen edge at 1440, brings it
    // back to the same frame.
    EXPECT_EQ(world.frameOf(7), before);
    EXPECT_FALSE(world.desktop.statusWindow(w.id)->lifted);
}

TEST_F(DragPhysicsTest, PressesThatMustNotLiftDoNot) {
    const auto seven = *world.desktop.statusWindowOf(7, 0);
    const auto refusing = *world.desktop.statusWindowOf(9, 0);
    // No Command flag; the wrong process; a refusing application; a release alone.
    send(7, EventType::leftMouseDown, {20000, 20000}, 0, seven.id);
    send(8, EventType::leftMouseDown, {20000, 20000}, event_flag::command, seven.id);
    send(9, EventType::leftMouseDown, {20000, 20000}, event_flag::command, refusing.id);
    for (const auto& w : world.desktop.statusWindows()) EXPECT_FALSE(w.lifted);
    const auto layout = world.desktop.statusWindows();
    // The release is valid but for the missing lift, and x = 0 is far from the icon, so a drop
    // would show as a changed frame.
    send(7, EventType::leftMouseUp, {0, 10}, 0, seven.id);
    EXPECT_EQ(world.frameOf(7), layout[0].frame);
}

TEST_F(DragPhysicsTest, OnlyAFullyStampedReleaseDropsTheIcon) {
    // Each case spoils one aspect of a release that would otherwise drop the icon, so a failure
    // points at that aspect.
    struct Case {
        const char* what;
        std::function<void(Event&, WindowID lifted, WindowID other)> spoil;
    };
    const Case cases[] = {
        {"field 92 names another window",
         [](Event& e, WindowID, WindowID other) {
             e.setIntegerValueField(
                 EventField::mouseEventWindowUnderMousePointerThatCanHandleThisEvent, other);
         }},
        {"field 51 names another window",
         [](Event& e, WindowID, WindowID other) {
             e.setIntegerValueField(EventField::mouseEventWindowNumber, other);
         }},
        {"no window at all",
         [](Event& e, WindowID, WindowID) {
             e.setIntegerValueField(EventField::mouseEventWindowUnderMousePointer, 0);
             e.setIntegerValueField(
                 EventField::mouseEventWindowUnderMousePointerThatCanHandleThisEvent, 0);
             e.setIntegerValueField(EventField::mouseEventWindowNumber, 0);
         }},
        {"a window there is not",
         [](Event& e, WindowID, WindowID) {
             for (EventField f :
                  {EventField::mouseEventWindowUnderMousePointer,
                   EventField::mouseEventWindowUnderMousePointerThatCanHandleThisEvent,
                   EventField::mouseEventWindowNumber}) {
                 e.setIntegerValueField(f, 99999);
             }
         }},
        {"field 40 names another process",
         [](Event& e, WindowID, WindowID) {
             // The event is still posted to pid 7; only the field disagrees.
             e.setIntegerValueField(EventField::eventTargetUnixProcessID, 8);
         }},
        {"flags", [](Event& e, WindowID, WindowID) { e.setFlags(event_flag::command); }},
        {"the press's stamp",
         [this](Event& e, WindowID, WindowID) {
             // stamps was last raised for the release, so one less is the press's stamp. Each
             // round builds three events, so in this seventh case the press has 19, the release
             // 20, and the release is set back to 19.
             e.setIntegerValueField(EventField::eventSourceUserData, stamps - 1);
         }},
    };
    // (A release without a stamp is the user's own, which drops the icon wherever it is.)
    const auto other = *world.desktop.statusWindowOf(8, 0);
    // The proper release that ends a round returns the icon to the right end, so the next case
    // starts from the same layout.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto w = *world.desktop.statusWindowOf(7, 0);
        send(7, EventType::leftMouseDown, {20000, 20000}, event_flag::command, w.id);
        ASSERT_TRUE(world.desktop.statusWindow(w.id)->lifted);
        EventRef release = stamped(7, EventType::leftMouseUp, {5000, 10}, 0, w.id);
        c.spoil(*release, w.id, other.id);
        post(7, release);
        EXPECT_TRUE(world.desktop.statusWindow(w.id)->lifted);
        // A proper release still drops it.
        send(7, EventType::leftMouseUp, {5000, 10}, 0, w.id);
        EXPECT_FALSE(world.desktop.statusWindow(w.id)->lifted);
    }
}

TEST_F(DragPhysicsTest, SlowApplicationLiftsLateAndAnEarlyReleaseDropsNothing) {
    const auto w = *world.desktop.statusWindowOf(11, 0);
    send(11, EventType::leftMouseDown, {20000, 20000}, event_flag::command, w.id);
    // The pick-up delay is 100 ms: at 99 ms the icon has not moved, and the next millisecond lifts
    // it.
    world.advance(99ms);
    EXPECT_EQ(world.frameOf(11), w.frame);
    world.advance(1ms);
    EXPECT_NE(world.frameOf(11), w.frame);
    send(11, EventType::leftMouseUp, {0, 10}, 0, w.id);

    const auto again = *world.desktop.statusWindowOf(11, 0);
    send(11, EventType::leftMouseDown, {20000, 20000}, event_flag::command, again.id);
    // This release comes before any of the 100 ms have passed and cancels the pending pick-up.
    // Waiting 200 ms would expose a lift that still happened late.
    send(11, EventType::leftMouseUp, {5000, 10}, 0, again.id);
    world.advance(200ms);
    EXPECT_EQ(world.frameOf(11), again.frame);
}

// The process that draws an icon carries it while it is lifted; when that process quits
// mid-drag the icon must not stay on a pointer nobody holds.
TEST_F(DragPhysicsTest, AHostThatQuitsMidDragLetsGoOfTheIcon) {
    world.addApp(R"({"pid": 12, "hostPid": 8, "statusItems": [{"width": 18}]})");
    world.addApp(
        R"({"pid": 13, "hostPid": 7, "statusItems": [{"width": 16}], "pickUpDelayMs": 100})");
    const auto hosted = *world.desktop.statusWindowOf(12, 0);
    // Pid 8 draws pid 12's icon, so the press goes to 8 and not to 12.
    send(8, EventType::leftMouseDown, {20000, 20000}, event_flag::command, hosted.id);
    ASSERT_TRUE(world.desktop.statusWindow(hosted.id)->lifted);
    const auto slow = *world.desktop.statusWindowOf(13, 0);
    send(7, EventType::leftMouseDown, {20000, 20000}, event_flag::command, slow.id);

    // Pid 8 quits while carrying an icon, pid 7 while its pick-up is still waiting. The 200 ms run
    // past that delay, so a lift carried out for a host already gone would be seen.
    world.desktop.quit(8);
    world.desktop.quit(7);
    world.advance(200ms);
    for (const auto& w : world.desktop.statusWindows()) EXPECT_FALSE(w.lifted) << w.id;
    // Only the carrying ends with the hosts: the icons belong to pids 12 and 13, which have not
    // quit, so their windows remain.
    EXPECT_TRUE(world.desktop.statusWindow(hosted.id).has_value());
    EXPECT_TRUE(world.desktop.statusWindow(slow.id).has_value());
}

}  // namespace
}  // namespace velomar::sim
