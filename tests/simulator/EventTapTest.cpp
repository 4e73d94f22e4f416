/*
 * Tests event taps by sending an event to a process in two hops and by counting the handles this
 * takes. A probe posted to the process sets off the process tap, which posts the real event to the
 * session; the session tap then posts that event to the process. The fixture owns the world, the
 * Probe both callbacks share, and the taps with their run loop sources. A test sets probe.real,
 * calls install(), posts a probe and runs the world, since nothing is delivered at the moment of
 * posting.
 */
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace velomar::sim {
namespace {

using namespace std::chrono_literals;
using test::SimWorld;

// Both values travel in the user data field. They differ so that each callback can tell the probe
// from the real event.
constexpr std::int64_t token = 77;
constexpr std::int64_t realMark = 99;

// The two-hop probe: a tap on the target process waits for the probe and then posts
// the real event to the session; a session tap sees it there and posts it to the
// process.
struct Probe {
    // The taps receive a pointer to this object as info. events, pid and real must be set before
    // an event is delivered, because the callbacks use them unchecked.
    Events* events = nullptr;
    ProcessID pid = 0;
    EventRef real;
    std::vector<EventType> seenByProcessTap;
    bool sessionSaw = false;

    static EventRef onProcess(EventType type, const EventRef& e, void* info) {
        auto* self = static_cast<Probe*>(info);
        // Recorded before the check, so a test sees every type that reached the tap and not only
        // the probe.
        self->seenByProcessTap.push_back(type);
        if (type == EventType::null &&
            e->integerValueField(EventField::eventSourceUserData) == token) {
            self->events->post(EventTapLocation::session, self->real);
            return nullptr;  // swallowed: the process never sees the probe
        }
        return e;
    }
    static EventRef onSession(EventType type, const EventRef& e, void* info) {
        auto* self = static_cast<Probe*>(info);
        if (type == self->real->type() &&
            e->integerValueField(EventField::eventSourceUserData) == realMark) {
            self->sessionSaw = true;
            // This does not loop: the event now goes to the pid and not to the session, so the
            // session tap does not see it a second time.
            self->events->postToPid(self->pid, self->real);
        }
        return e;
    }
};

class EventTapTest : public ::testing::Test {
protected:
    EventTapTest()
        : world(R"({"applications": [{"pid": 7, "statusItems": [{"width": 30}]},
                                     {"pid": 8, "statusItems": [{}], "ignoresEvents": true}]})") {
        probe.events = &world.platform.events;
    }

    // Taps and sources for both hops, installed as a delivery would install them.
    void install(ProcessID pid) {
        // probe.real must be set first, as its type decides which events the session tap is shown.
        // The method returns void because ASSERT_TRUE can only be used in a void function.
        probe.pid = pid;
        processTap =
            events().createTapForPid(pid, EventTapPlacement::tailAppend,
                                     EventTapOptions::defaultTap, 1, &Probe::onProcess, &probe);
        // A mask has one bit for each event type. The process tap's 1 is bit 0, the null type,
        // while this shift selects the type of the real event.
        sessionTap = events().createTap(
            EventTapLocation::session, EventTapPlacement::tailAppend, EventTapOptions::listenOnly,
            EventMask{1} << static_cast<unsigned>(probe.real->type()), &Probe::onSession, &probe);
        ASSERT_TRUE(processTap && sessionTap);
        // The braced list holds copies of the two handles that end with the loop, so processTap
        // and sessionTap are the fixture's only handles afterwards. The order also makes
        // sources[0] the process tap's source.
        for (const auto& tap : {processTap, sessionTap}) {
            sources.push_back(events().createRunLoopSource(tap, 0));
            events().addToMainRunLoop(sources.back());
        }
    }
    EventRef probeEvent() {
        // An event created without a type is a null event, and onProcess looks for exactly that
        // type together with the token.
        auto e = events().createEvent(nullptr);
        e->setIntegerValueField(EventField::eventSourceUserData, token);
        return e;
    }
    Events& events() { return world.platform.events; }

    // Members are destroyed in reverse order, so the handles go before the Probe their callbacks
    // point to, and the world goes last.
    SimWorld world;
    Probe probe;
    EventTapRef processTap;
    EventTapRef sessionTap;
    std::vector<RunLoopSourceRef> sources;
};

TEST_F(EventTapTest, TwoHopProbeDeliversTheRealEventAndLiftsTheIcon) {
    const auto w = *world.desktop.statusWindowOf(7, 0);
    probe.real = events().createMouseEvent(nullptr, EventType::leftMouseDown, {5000, 5000},
                                           MouseButton::left);
    probe.real->setFlags(event_flag::command);
    probe.real->setIntegerValueField(EventField::eventSourceUserData, realMark);
    // Stamped as a status bar wants a press: one window in 91, 92 and 51, the process in 40.
    for (EventField field : {EventField::mouseEventWindowUnderMousePointer,
                             EventField::mouseEventWindowUnderMousePointerThatCanHandleThisEvent,
                             EventField::mouseEventWindowNumber}) {
        probe.real->setIntegerValueField(field, w.id);
    }
    probe.real->setIntegerValueField(EventField::eventTargetUnixProcessID, 7);
    install(7);

    events().postToPid(7, probeEvent());
    EXPECT_TRUE(probe.seenByProcessTap.empty());  // posting is asynchronous
    world.runUntilIdle();

    EXPECT_TRUE(probe.sessionSaw);
    // The process tap saw the probe and then the real event (mask 1 lets only null
    // through, so it saw the probe alone).
    EXPECT_EQ(probe.seenByProcessTap, std::vector<EventType>{EventType::null});
    const auto received = world.desktop.receivedEvents();
    // Just the real event arrives, because onProcess returned nullptr for the probe.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].type, EventType::leftMouseDown);
    EXPECT_TRUE(world.desktop.statusWindow(w.id)->lifted);
    // The session-posted mouse event moved the cursor but reached no process itself.
    EXPECT_EQ(world.desktop.cursorLocation(), Point(5000, 5000));

    const auto posted = world.desktop.postedEvents();
    // The order follows the two hops: the probe to pid 7, the real event to the session from
    // onProcess, then the real event to pid 7 from onSession.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].where, PostedEvent::Where::pid);
    EXPECT_EQ(posted[0].field(EventField::eventSourceUserData), token);
    EXPECT_EQ(posted[1].where, PostedEvent::Where::session);
    EXPECT_EQ(posted[2].field(EventField::mouseEventWindowUnderMousePointer), w.id);
}

TEST_F(EventTapTest, TapsThatAreOffInvalidatedOrOutOfTheRunLoopSeeNothing) {
    // This event is never posted here; install() needs its type for the session tap's mask.
    probe.real =
        events().createMouseEvent(nullptr, EventType::leftMouseUp, {1, 1}, MouseButton::left);
    install(7);
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"disabled", [&] { events().enableTap(processTap, false); }},
        {"invalidated",
         [&] {
             events().invalidate(processTap);
             events().enableTap(processTap, true);  // no way back
         }},
        {"source removed", [&] { events().removeFromMainRunLoop(sources[0]); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe.seenByProcessTap.clear();
        // Enabling the tap and adding its source come before arrange(), so that they do not undo
        // what the case switches off.
        events().enableTap(processTap, true);
        events().addToMainRunLoop(sources[0]);
        c.arrange();
        events().postToPid(7, probeEvent());
        world.runUntilIdle();
        EXPECT_TRUE(probe.seenByProcessTap.empty());
    }
    // Unswallowed, the probe reached the process itself each time.
    EXPECT_EQ(world.desktop.receivedEvents().size(), 3u);
}

TEST_F(EventTapTest, ProcessIgnoringEventsHidesThemFromItsTapsToo) {
    probe.real =
        events().createMouseEvent(nullptr, EventType::leftMouseUp, {1, 1}, MouseButton::left);
    install(8);
    events().postToPid(8, probeEvent());
    // The 300 ms give a late delivery time to show up before both lists are expected to be empty.
    world.advance(300ms);
    EXPECT_TRUE(probe.seenByProcessTap.empty());
    EXPECT_TRUE(world.desktop.receivedEvents().empty());
}

// Releasing a tap while its source is still on the run loop keeps the port alive, but
// the tap is nobody's any more: it neither counts as enabled nor calls back.
TEST_F(EventTapTest, ATapReleasedWhileItsSourceIsOnTheRunLoopIsNoLongerEnabled) {
    probe.real =
        events().createMouseEvent(nullptr, EventType::leftMouseUp, {1, 1}, MouseButton::left);
    install(7);
    ASSERT_EQ(world.desktop.enabledTaps(), 2u);
    // This drops the last handle to the process tap, while sources still holds its source. So one
    // tap is left, but two sources remain on the run loop.
    processTap.reset();
    EXPECT_EQ(world.desktop.liveTaps(), 1u);
    EXPECT_EQ(world.desktop.runLoopSourcesInRunLoop(), 2u);
    EXPECT_EQ(world.desktop.enabledTaps(), 1u);

    events().postToPid(7, probeEvent());
    world.advance(300ms);
    EXPECT_TRUE(probe.seenByProcessTap.empty());
}

TEST_F(EventTapTest, CountersFollowHandlesAndFaultsRefuseCreation) {
    probe.real =
        events().createMouseEvent(nullptr, EventType::leftMouseUp, {1, 1}, MouseButton::left);
    install(7);
    auto source = events().createSource(EventSourceStateID::hidSystemState);
    EXPECT_EQ(world.desktop.liveTaps(), 2u);
    EXPECT_EQ(world.desktop.liveRunLoopSources(), 2u);
    EXPECT_EQ(world.desktop.runLoopSourcesInRunLoop(), 2u);
    EXPECT_EQ(world.desktop.liveEventSources(), 1u);
    // The single live event is probe.real; no probe has been created in this test.
    EXPECT_EQ(world.desktop.liveEvents(), 1u);

    // The sources leave the run loop before their handles are dropped, so that both source
    // counters can reach zero.
    for (const auto& s : sources) events().removeFromMainRunLoop(s);
    sources.clear();
    processTap.reset();
    sessionTap.reset();
    source.reset();
    probe.real.reset();
    EXPECT_EQ(world.desktop.liveTaps(), 0u);
    EXPECT_EQ(world.desktop.liveRunLoopSources(), 0u);
    EXPECT_EQ(world.desktop.runLoopSourcesInRunLoop(), 0u);
    EXPECT_EQ(world.desktop.liveEventSources(), 0u);
    EXPECT_EQ(world.desktop.liveEvents(), 0u);

    FaultSetup faults;
    faults.processTapCreation = true;
    faults.eventSourceCreation = true;
    faults.eventCreation = true;
    world.desktop.setFaults(faults);
    EXPECT_EQ(events().createTapForPid(7, EventTapPlacement::tailAppend,
                                       EventTapOptions::defaultTap, 1, &Probe::onProcess, &probe),
              nullptr);
    // The fault covers taps on a process only, so a session tap can still be created. Its handle
    // is a temporary and is released at the end of the statement.
    EXPECT_NE(events().createTap(EventTapLocation::session, EventTapPlacement::tailAppend,
                                 EventTapOptions::listenOnly, 1, &Probe::onSession, &probe),
              nullptr);
    EXPECT_EQ(events().createSource(EventSourceStateID::hidSystemState), nullptr);
    EXPECT_EQ(events().createEvent(nullptr), nullptr);

    // The faults are cleared before trust is withdrawn, so the refusal below comes from the
    // missing trust alone.
    world.desktop.setFaults({});
    world.desktop.setTrusted(false);
    EXPECT_EQ(events().createTap(EventTapLocation::session, EventTapPlacement::tailAppend,
                                 EventTapOptions::listenOnly, 1, &Probe::onSession, &probe),
              nullptr);
}

}  // namespace
}  // namespace velomar::sim
