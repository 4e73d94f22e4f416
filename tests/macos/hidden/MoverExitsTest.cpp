// The mover's exits that only a fault reaches: a release that is not delivered after
// a delivered press, a cursor whose place cannot be read, a window without a place,
// and the event sources' suppression settings made before anything is posted.

#include "macos/hidden/HiddenSectionFixture.h"
#include "macos/hidden/MoveMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace velomar::test {
namespace {

using MoverExitsTest = HiddenSectionFixture;

TEST_F(MoverExitsTest, AReleaseNotDeliveredAfterThePressPutsTheIconBack) {
    ASSERT_EQ(hide(101, 1).message, std::nullopt);  // the separator exists from here on
    const DiscoveredItem item = itemOf(101);
    const Rect frame = *item.frame;
    const Point cursorBefore = world.desktop.cursorLocation();
    const std::size_t postedBefore = world.desktop.postedEvents().size();

    // The press is delivered and picks the icon up; then no tap can be made for the release.
    std::optional<std::optional<std::string>> result;
    start(controller->setHidden(true, item, own),
          [&](std::optional<std::string> outcome) { result = outcome; });
    while (!world.desktop.statusWindow(*item.windowID)->lifted) world.advance(1ms);
    sim::FaultSetup faults;
    faults.processTapCreation = true;
    world.desktop.setFaults(faults);
    while (!result) world.advance(1ms);

    EXPECT_EQ(*result, message(MoveMessages::releaseFailed));
    std::vector<sim::PostedEvent> posted = world.desktop.postedEvents();
    posted.erase(posted.begin(), posted.begin() + std::ptrdiff_t(postedBefore));
    std::vector<sim::PostedEvent> releases;
    std::copy_if(posted.begin(), posted.end(), std::back_inserter(releases),
                 [](const auto& e) { return e.type == EventType::leftMouseUp; });
    auto press = std::find_if(posted.begin(), posted.end(),
                              [](const auto& e) { return e.type == EventType::leftMouseDown; });
    ASSERT_NE(press, posted.end());
    // The cancel release, into the session and to the process, at the icon's own centre.
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(releases[0].where, sim::PostedEvent::Where::session);
    EXPECT_EQ(releases[1].where, sim::PostedEvent::Where::pid);
    EXPECT_EQ(releases[1].pid, 101);
    std::set<std::int64_t> stamps{press->field(EventField::eventSourceUserData)};
    for (const auto& release : releases) {
        EXPECT_EQ(release.location, (Point{frame.midX(), frame.midY()}));
        EXPECT_EQ(release.flags, 0u);
        EXPECT_EQ(release.field(EventField::eventTargetUnixProcessID), 101);
        for (EventField window :
             {EventField::mouseEventWindowUnderMousePointer,
              EventField::mouseEventWindowUnderMousePointerThatCanHandleThisEvent,
              EventField::mouseEventWindowNumber}) {
            EXPECT_EQ(release.field(window), std::int64_t(*item.windowID));
        }
        stamps.insert(release.field(EventField::eventSourceUserData));
    }
    EXPECT_EQ(stamps.size(), 2u) << "the cancel has a stamp of its own, posted twice";
    EXPECT_FALSE(stamps.contains(0));
    // The icon is back where it was; the cursor was put back and shown.
    EXPECT_FALSE(world.desktop.statusWindow(*item.windowID)->lifted);
    EXPECT_EQ(world.desktop.statusWindow(*item.windowID)->frame, frame);
    ASSERT_FALSE(world.desktop.warps().empty());
    EXPECT_EQ(world.desktop.warps().back(), cursorBefore);
    EXPECT_EQ(world.desktop.cursorHideCount(), 0);
    std::optional<nlohmann::json> file = record();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ((*file)["stage"], "mouse-down-delivered");
    world.desktop.setFaults({});
    expectAllReleased();
}

TEST_F(MoverExitsTest, TheCursorIsShownAgainWhenItsPlaceCouldNotBeRead) {
    ASSERT_EQ(hide(101, 1).message, std::nullopt);
    const std::size_t warpsBefore = world.desktop.warps().size();
    sim::FaultSetup faults;
    faults.cursorLocationUnreadable = true;
    world.desktop.setFaults(faults);

    // Without a readable place the deliveries' probes fail too: the press is refused.
    EXPECT_EQ(hide(101).message, message(MoveMessages::pressRefused));
    EXPECT_EQ(world.desktop.cursorHideCount(), 0);
    EXPECT_EQ(world.desktop.warps().size(), warpsBefore) << "no place, so no warp";
    world.desktop.setFaults({});
    expectAllReleased();
}

TEST_F(MoverExitsTest, AWindowWithoutAPlaceIsNotFound) {
    // A width the status bar cannot lay out leaves the icon's window with NaN bounds.
    world.desktop.setStatusItemWidth(101, 0, std::numeric_limits<double>::quiet_NaN());
    const DiscoveredItem item = itemOf(101);
    ASSERT_TRUE(item.frame && std::isnan(item.frame->size.width));
    const std::size_t postedBefore = world.desktop.postedEvents().size();

    EXPECT_EQ(hide(101).message, message(MoveMessages::positionUnknown));
    EXPECT_EQ(world.desktop.postedEvents().size(), postedBefore);
    EXPECT_FALSE(record().has_value());
    EXPECT_EQ(controller->separator(), nullptr) << "refused before the separator is made";
}

TEST_F(MoverExitsTest, SuppressionIsSetOnBothSourcesBeforeAnyEventIsPosted) {
    const std::size_t postedBefore = world.desktop.postedEvents().size();
    ASSERT_EQ(hide(101).message, std::nullopt);

    constexpr EventFilterMask permit = event_filter::permitLocalMouseEvents |
                                       event_filter::permitLocalKeyboardEvents |
                                       event_filter::permitSystemDefinedEvents;
    const auto settings = world.desktop.suppressionSettings();
    ASSERT_EQ(settings.size(), 4u);
    // The events' own source: no suppression interval.
    EXPECT_EQ(settings[0].source, EventSourceStateID::hidSystemState);
    EXPECT_EQ(settings[0].interval, 0.0);
    // The combined session source: local input let through in both states, no interval.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(settings[i].source, EventSourceStateID::combinedSessionState) << i;
    }
    EXPECT_EQ(settings[1].interval, std::nullopt);
    EXPECT_EQ(settings[1].filter, permit);
    EXPECT_EQ(settings[1].state, EventSuppressionState::remoteMouseDrag);
    EXPECT_EQ(settings[2].interval, std::nullopt);
    EXPECT_EQ(settings[2].filter, permit);
    EXPECT_EQ(settings[2].state, EventSuppressionState::suppressionInterval);
    EXPECT_EQ(settings[3].interval, 0.0);
    for (const auto& setting : settings) EXPECT_EQ(setting.postedBefore, postedBefore);
}

}  // namespace
}  // namespace velomar::test
