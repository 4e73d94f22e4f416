/*
 * Drives the delivery of one mouse event to a process on a simulated desktop and checks what was
 * posted, what arrived and what was left behind. A null probe goes to the process first; once it
 * has been caught there, the real event is posted into the session and then to the process. Events
 * are told apart by the stamp in their user data field, so the fixture's event has one stamp and
 * the decoys another. A test calls send(), moves the simulated world on, then reads the result and
 * the desktop's lists.
 */
#include "macos/hidden/WindowEventDelivery.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace velomar::test {
namespace {

using namespace std::chrono_literals;

constexpr ProcessID target = 101;
// The two stamps must differ, or a decoy of the same type could not be told from the event being
// delivered.
constexpr std::int64_t realStamp = 77;
constexpr std::int64_t otherStamp = 5;

class WindowEventDeliveryTest : public ::testing::Test {
protected:
    // With ignoresEvents the probe gets no answer from the process, so a delivery to it runs into
    // the timeout. The default argument lets plain TEST_F cases build the responsive world.
    explicit WindowEventDeliveryTest(bool ignoresEvents = false)
        : world(ignoresEvents
                    ? R"({"applications":[{"pid":101,"ignoresEvents":true,"statusItems":[{}]}]})"
                    : R"({"applications":[{"pid":101,"statusItems":[{}]}]})") {
        // The source has to exist before makeEvent runs, because mouse events are created from it.
        source = world.platform.events.createSource(EventSourceStateID::hidSystemState);
        event = makeEvent(EventType::leftMouseDown, realStamp);
    }

    EventRef makeEvent(EventType type, std::int64_t stamp) {
        // A null event has no mouse type or button, so it is created bare; the stamp is set
        // afterwards for both kinds.
        EventRef made = type == EventType::null ? world.platform.events.createEvent(nullptr)
                                                : world.platform.events.createMouseEvent(
                                                      source, type, {10, 10}, MouseButton::left);
        made->setIntegerValueField(EventField::eventSourceUserData, stamp);
        return made;
    }

    // Starts a delivery of `event`; the result lands in `result` / `reports`.
    void send() {
        // Counting the calls as well as keeping the value exposes a second report, which would
        // otherwise overwrite the first unseen.
        start(WindowEventDelivery::send(world.platform, event, target), [this](bool delivered) {
            result = delivered;
            ++reports;
        });
    }

    // Lists what was posted, not what arrived, so events a test posts by itself are included too.
    std::vector<sim::PostedEvent> postsOf(EventType type) {
        std::vector<sim::PostedEvent> all = world.desktop.postedEvents();
        std::erase_if(all, [type](const auto& e) { return e.type != type; });
        return all;
    }

    // Counts taps and run-loop sources both as existing and as active, because a disabled tap or a
    // removed source could still be held.
    void expectTornDown() {
        EXPECT_EQ(world.desktop.liveTaps(), 0u);
        EXPECT_EQ(world.desktop.enabledTaps(), 0u);
        EXPECT_EQ(world.desktop.liveRunLoopSources(), 0u);
        EXPECT_EQ(world.desktop.runLoopSourcesInRunLoop(), 0u);
    }

    SimWorld world;
    EventSourceRef source;
    EventRef event;
    // Empty until the delivery reports, so a test can tell still waiting from failed.
    std::optional<bool> result;
    int reports = 0;
};

TEST_F(WindowEventDeliveryTest, DeliversInTwoHopsAndSwallowsTheProbe) {
    send();
    world.runUntilIdle();

    ASSERT_EQ(result, true) << "success needs no time to pass";
    std::vector<sim::PostedEvent> probes = postsOf(EventType::null);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].where, sim::PostedEvent::Where::pid);
    EXPECT_EQ(probes[0].pid, target);
    // A positive stamp sets the probe apart from a null event that carries none, which reads as 0.
    EXPECT_GT(probes[0].field(EventField::eventSourceUserData), 0);

    std::vector<sim::PostedEvent> real = postsOf(EventType::leftMouseDown);
    ASSERT_EQ(real.size(), 2u);
    EXPECT_EQ(real[0].where, sim::PostedEvent::Where::session);
    EXPECT_EQ(real[1].where, sim::PostedEvent::Where::pid);
    EXPECT_EQ(real[1].pid, target);

    // The probe was posted to the process but must not be received by it, while the real event
    // must arrive with its stamp intact.
    std::vector<sim::ReceivedEvent> received = world.desktop.receivedEvents();
    EXPECT_TRUE(std::none_of(received.begin(), received.end(),
                             [](const auto& e) { return e.type == EventType::null; }));
    EXPECT_TRUE(std::any_of(received.begin(), received.end(), [](const auto& e) {
        return e.pid == target && e.type == EventType::leftMouseDown && e.userData == realStamp;
    }));
    expectTornDown();

    // The timeout still fires at 0.3 s and changes nothing.
    const std::size_t postedBefore = world.desktop.postedEvents().size();
    world.advance(1s);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(result, true);
    EXPECT_EQ(world.desktop.postedEvents().size(), postedBefore);
    EXPECT_EQ(world.desktop.liveEvents(), 1u) << "only the test's own event remains";
}

TEST_F(WindowEventDeliveryTest, UnrelatedNullEventsPassTheProcessTap) {
    // Already on their way when the taps go up, so the process tap sees them first:
    // another value in field 42, and none at all.
    world.platform.events.postToPid(target, makeEvent(EventType::null, otherStamp));
    world.platform.events.postToPid(target, makeEvent(EventType::null, 0));
    send();
    world.runUntilIdle();

    EXPECT_EQ(result, true);
    // Two posts make one full run, session plus process. A stray null event taken for the probe as
    // well would add more.
    EXPECT_EQ(postsOf(EventType::leftMouseDown).size(), 2u) << "the second hop ran once";
    // Both reached the process unchanged, and the probe did not.
    std::vector<std::int64_t> nullStamps;
    for (const sim::ReceivedEvent& e : world.desktop.receivedEvents()) {
        if (e.type == EventType::null) nullStamps.push_back(e.userData);
    }
    EXPECT_EQ(nullStamps, (std::vector<std::int64_t>{otherStamp, 0}));
}

class UnreachableProcessTest : public WindowEventDeliveryTest {
protected:
    UnreachableProcessTest() : WindowEventDeliveryTest(/*ignoresEvents=*/true) {}
};

TEST_F(UnreachableProcessTest, FailsAfterTheTimeoutWithoutPostingTheEvent) {
    send();
    // Same type, another stamp: the session tap must not take it for ours.
    world.platform.events.post(EventTapLocation::session,
                               makeEvent(EventType::leftMouseDown, otherStamp));
    // 299 ms is just short of the 0.3 s limit and the next 1 ms reaches it, so the two steps pin
    // the timeout from both sides.
    world.advance(299ms);
    EXPECT_FALSE(result.has_value());

    world.advance(1ms);
    EXPECT_EQ(result, false);
    std::vector<sim::PostedEvent> real = postsOf(EventType::leftMouseDown);
    // The decoy posted above is in this list as well, so the check goes by stamp and does not
    // expect an empty list.
    EXPECT_TRUE(std::none_of(real.begin(), real.end(), [](const auto& e) {
        return e.field(EventField::eventSourceUserData) == realStamp;
    }));
    expectTornDown();
}

TEST_F(WindowEventDeliveryTest, CreationFailuresFailAtOnceAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        sim::FaultSetup faults;
        bool probePosted;
    };
    // Takes a pointer to member, so a case names one flag and gets a setup with the rest at their
    // defaults.
    auto fault = [](bool sim::FaultSetup::*flag) {
        sim::FaultSetup faults;
        faults.*flag = true;
        return faults;
    };
    const Case cases[] = {
        {"process tap", fault(&sim::FaultSetup::processTapCreation), false},
        {"session tap", fault(&sim::FaultSetup::sessionTapCreation), false},
        {"run-loop source", fault(&sim::FaultSetup::runLoopSourceCreation), false},
        // The first source is already on the run loop when the second fails.
        {"second run-loop source",
         [] {
             sim::FaultSetup faults;
             faults.runLoopSourcesBeforeFailure = 1;
             return faults;
         }(),
         false},
        {"probe", fault(&sim::FaultSetup::eventCreation), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the outcome of the case before must be cleared or it
        // would pass for this one's.
        result.reset();
        reports = 0;
        const std::size_t postedBefore = world.desktop.postedEvents().size();
        // Set before send(), since the taps, sources and probe are created during the delivery.
        // The event itself was made in the constructor, so the creation fault hits the probe and
        // not it.
        world.desktop.setFaults(c.faults);

        send();
        world.runUntilIdle();

        EXPECT_EQ(result, false);
        expectTornDown();
        EXPECT_EQ(world.desktop.postedEvents().size(), postedBefore) << "nothing was posted";
        world.desktop.setFaults({});
        // Waiting well past 0.3 s would bring out a timeout that still reports after the failure,
        // raising the count to 2.
        world.advance(1s);
        EXPECT_EQ(reports, 1);
    }
}

}  // namespace
}  // namespace velomar::test
