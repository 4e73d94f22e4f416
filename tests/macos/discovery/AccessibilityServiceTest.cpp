/*
 * Runs AccessibilityService against a simulated desktop described in JSON and compares its results
 * with what the simulation itself knows. Scans are checked for item identities, exclusions, frames
 * and window matches, and for the windows remembered from one scan to the next. Pressing an item
 * and refreshing its geometry are checked on their own. Fixtures derived from Discovery differ
 * mainly in their scenario; tests then change the desktop between calls. Tests of timeouts post
 * the call to a simulated queue and measure simulated time, so a hanging application costs no real
 * waiting.
 */
#include "macos/discovery/AccessibilityService.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace velomar {
namespace {

using namespace std::chrono_literals;

// One screen, 1440 points wide. Scenarios below rely on that width: items of 1500 or 2000 points
// cannot fit and push their neighbours off its left edge.
const std::vector<Rect> screens{Rect(0, 0, 1440, 900)};

// Keeps the order of the scan, so comparing the result with a list checks the order and the
// absence of extra items too.
std::vector<std::string> ids(const std::vector<DiscoveredItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.record.id);
    return out;
}

// The result points into the given vector, so the caller must keep that vector alive and unchanged
// while using it. It is null when no item has the id.
const DiscoveredItem* byID(const std::vector<DiscoveredItem>& items, const std::string& id) {
    for (const auto& item : items) {
        if (item.record.id == id) return &item;
    }
    return nullptr;
}

// One simulated desktop and one service over it.
class Discovery : public ::testing::Test {
protected:
    explicit Discovery(std::string_view scenario = "{}")
        : world(scenario), service(world.platform) {}

    // Asks for the running applications anew each time, so a scan sees those launched or quit
    // since the last one. Tests that need an older or reordered list call the service directly.
    std::vector<DiscoveredItem> scan(const std::vector<Rect>& notches = {}) {
        return service.scan(world.platform.workspace.runningApplications(), screens, notches);
    }
    // The item must have a window at the time of the call, because the lookup is dereferenced
    // without a check.
    WindowID windowOf(ProcessID pid, int index = 0) {
        return world.desktop.statusWindowOf(pid, index)->id;
    }

    // The world is declared before the service because members are built in this order and the
    // service's constructor takes the world's platform.
    test::SimWorld world;
    AccessibilityService service;
};

// Each application covers a different fallback. Processes 101 and 102 share a bundle identifier,
// 103 has only a name, and 104 and 105 have neither. The odd attribute values (blank, empty, null,
// numbers) show which ones count as absent.
class Identities : public Discovery {
protected:
    Identities()
        : Discovery(R"({"applications":[
            {"pid":101,"bundleIdentifier":"com.example.clock","name":"Clock","statusItems":[
                {"identifier":"time","title":"Time"},{"identifier":"time","title":"Alarm"}]},
            {"pid":102,"bundleIdentifier":"com.example.clock","name":"Clock","statusItems":[
                {"identifier":"time","title":"Time"}]},
            {"pid":103,"name":"Notes","statusItems":[
                {"title":"   ","description":"Battery"},
                {"title":"  Wi-Fi ","identifier":""},
                {"title":7,"description":"","help":"Help text","identifier":8},
                {"title":null,"description":null,"help":null}]},
            {"pid":104,"statusItems":[{}]},
            {"pid":105,"statusItems":[{"role":"AXMenuBar","title":"Bar"},{"role":null},
                                      {"role":3},{"title":"Kept"}]}]})") {}
};

TEST_F(Identities, SharedOccurrenceNumbersAndEveryFallback) {
    const auto items = scan();
    // An id is application, item and occurrence. The occurrence is counted per bundle and not per
    // process: 101 has two items called "time", numbered 0 and 1, so the one in 102 becomes 2. An
    // empty identifier is used as it stands ("Notes||0"), while the numeric identifier 8 is passed
    // over and the help text steps in. Of the four items in 105 only "Kept" is left, because the
    // others have a role that is wrong, null or not a string.
    EXPECT_EQ(ids(items), (std::vector<std::string>{
                              "com.example.clock|time|0",
                              "com.example.clock|time|1",
                              "com.example.clock|time|2",
                              "Notes|Battery|0",
                              "Notes||0",
                              "Notes|Help text|0",
                              "Notes|Notes|0",
                              "app|Menu item|0",
                              "app|Kept|0",
                          }));
    struct Expected {
        std::string id, application, title;
    };
    // The title shown is the first usable one of title, description and help, then the
    // application's name, then "Menu item". A blank title is skipped, but "  Wi-Fi " keeps its
    // spaces: blankness is tested without trimming the result.
    for (const auto& e : std::vector<Expected>{
             {"com.example.clock|time|1", "Clock", "Alarm"},
             {"Notes|Battery|0", "Notes", "Battery"},
             {"Notes||0", "Notes", "  Wi-Fi "},
             {"Notes|Help text|0", "Notes", "Help text"},
             {"Notes|Notes|0", "Notes", "Notes"},
             {"app|Menu item|0", "Application", "Menu item"},
         }) {
        const auto* item = byID(items, e.id);
        ASSERT_NE(item, nullptr) << e.id;
        EXPECT_EQ(item->record.application, e.application) << e.id;
        EXPECT_EQ(item->record.title, e.title) << e.id;
    }
    // Every item carries its own element and owner.
    EXPECT_EQ(items[2].owner->processIdentifier(), 102);
    EXPECT_EQ(items[2].element, world.desktop.statusItemElement(102, 0));
}

TEST_F(Identities, AnIdentifierlessItemChangesIdentityWithItsTitle) {
    // The item's title is blank and it has no identifier, so the description supplies the middle
    // part of its id, and changing the description is enough to change the id.
    world.desktop.setStatusItemAttribute(103, 0, "AXDescription", Value("Power"));
    const auto items = scan();
    EXPECT_NE(byID(items, "Notes|Power|0"), nullptr);
    EXPECT_EQ(byID(items, "Notes|Battery|0"), nullptr);
}

// The bundle identifiers test where the exclusion ends: com.apple.controlcenter and
// com.apple.controlcenter.battery are left out, but com.apple.controlcenterx is another
// application although it starts with the same letters. Process 54 has its window hosted by the
// excluded process 50 and must still be found.
class Exclusions : public Discovery {
protected:
    Exclusions()
        : Discovery(R"({"self":{"pid":4242,"bundleIdentifier":null},"applications":[
            {"pid":50,"bundleIdentifier":"com.apple.controlcenter","statusItems":[{"title":"CC"}]},
            {"pid":51,"bundleIdentifier":"com.apple.controlcenter.battery",
             "statusItems":[{"title":"Battery"}]},
            {"pid":52,"bundleIdentifier":"app.velomar.helper","statusItems":[{"title":"Ours"}]},
            {"pid":53,"bundleIdentifier":"com.apple.controlcenterx","statusItems":[{"title":"X"}]},
            {"pid":54,"bundleIdentifier":"com.example.clock","hostPid":50,
             "statusItems":[{"title":"Clock"}]}]})") {}
};

TEST_F(Exclusions, OwnAndControlCenterItemsNeverAppearAndHostedWindowsMatch) {
    // Without a bundle identifier, only the process check keeps our own item out.
    auto own = world.platform.statusBar.createStatusItem(squareStatusItemLength);
    ASSERT_NE(own, nullptr);
    own->button()->setTitle("Velomar");

    const auto items = scan();
    ASSERT_EQ(ids(items), (std::vector<std::string>{"com.apple.controlcenterx|X|0",
                                                    "com.example.clock|Clock|0"}));
    const DiscoveredItem& hosted = items[1];
    EXPECT_EQ(hosted.windowID, windowOf(54));
    // The window's owner is the host, 50, not the item's own process, 54. Excluding the host's
    // items must not exclude the windows it holds for others.
    EXPECT_EQ(hosted.windowOwnerPID, 50);
    EXPECT_EQ(hosted.frame, world.frameOf(54));
}

// The tests address these items by index. Item 0 reports a frame slightly off its window's, items
// 1 to 3 each lack a usable position or size, item 4 is wider than the screen, and item 5 is
// pushed out by it.
class Frames : public Discovery {
protected:
    Frames()
        : Discovery(R"({"applications":[{"pid":101,"bundleIdentifier":"com.example.a",
            "statusItems":[
                {"identifier":"shifted","dx":1,"dy":-1,"dwidth":-2},
                {"identifier":"noPosition","position":"missing"},
                {"identifier":"wrongSize","size":"wrongType"},
                {"identifier":"textPosition","position":"notAXValue"},
                {"identifier":"wide","width":1500},
                {"identifier":"beyond"}]}]})") {}
};

TEST_F(Frames, WindowFrameWinsAndItemsWithoutGeometryAreHidden) {
    const auto items = scan();
    ASSERT_EQ(items.size(), 6U);

    // A close accessibility frame is replaced by the window's own.
    EXPECT_EQ(items[0].frame, world.frameOf(101, 0));
    EXPECT_EQ(items[0].windowID, windowOf(101, 0));
    EXPECT_EQ(items[0].windowOwnerPID, 101);
    EXPECT_FALSE(items[0].record.possiblyHidden);

    // One missing or mistyped half of the geometry is enough to lose the whole frame, and without
    // a frame no window is matched. The items are still listed, marked as possibly hidden.
    for (int i : {1, 2, 3}) {
        EXPECT_EQ(items[i].frame, std::nullopt) << i;
        EXPECT_EQ(items[i].windowID, std::nullopt) << i;
        EXPECT_EQ(items[i].windowOwnerPID, std::nullopt) << i;
        EXPECT_TRUE(items[i].record.possiblyHidden) << i;
    }

    // Pushed off the left edge by the wide one: still found, through the full window list.
    EXPECT_TRUE(items[4].record.possiblyHidden);
    EXPECT_EQ(items[5].windowID, windowOf(101, 5));
    EXPECT_LT(items[5].frame->maxX(), 0);
    EXPECT_TRUE(items[5].record.possiblyHidden);
}

TEST_F(Frames, NotchOverlapMakesAnItemPossiblyHidden) {
    const Rect first = world.frameOf(101, 0);
    // The notch starts at the middle of the item, so its left half stays clear: a partial overlap
    // is enough.
    const auto items = scan({Rect(first.midX(), 0, 100, 24)});
    EXPECT_TRUE(items[0].record.possiblyHidden);
}

TEST(DiscoveryFaults, NoTrustOrNoWindowServerDropsOnlyWhatDependsOnIt) {
    test::SimWorld world(R"({"applications":[{"pid":101,"statusItems":[{"title":"A"}]}]})");
    AccessibilityService service(world.platform);
    const auto apps = world.platform.workspace.runningApplications();

    auto faults = world.desktop.faults();
    faults.windowServerUnavailable = true;
    world.desktop.setFaults(faults);
    auto items = service.scan(apps, screens, {});
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].windowID, std::nullopt);
    // Without the window list there is nothing to match, so the frame stays the one accessibility
    // reported. Losing trust, below, takes away the items themselves.
    EXPECT_EQ(items[0].frame, world.desktop.accessibilityFrame(101, 0));

    world.desktop.setTrusted(false);
    EXPECT_TRUE(service.scan(apps, screens, {}).empty());
}

// Two 2-point-wide items side by side: the left one's window is hosted by the right one's
// process, so for the right item both windows fit.
class WindowCache : public Discovery {
protected:
    WindowCache()
        : Discovery(R"({"applications":[{"pid":101,"bundleIdentifier":"com.example.a",
            "statusItems":[{"title":"A","width":2}]}]})") {}

    void launchNeighbour() {
        world.addApp(R"({"pid":102,"bundleIdentifier":"com.example.b","hostPid":101,
                         "statusItems":[{"title":"B","width":2}]})");
        // Checks that the layout is really ambiguous, with centres less than 3 points apart. A
        // failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_LT(std::abs(world.frameOf(101).midX() - world.frameOf(102).midX()), 3);
    }
};

TEST_F(WindowCache, RemembersTheWindowWhenTwoFitAndForgetsWhenTheOwnerQuits) {
    // This scan has to come before the neighbour is launched: with a single window that fits, the
    // match is certain and is remembered for the later scan.
    const auto first = scan();
    ASSERT_EQ(first[0].windowID, windowOf(101));
    EXPECT_EQ(service.cachedWindowCount(), 1U);

    launchNeighbour();
    const auto second = scan();
    const DiscoveredItem* a = byID(second, "com.example.a|A|0");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->windowID, windowOf(101));
    EXPECT_EQ(a->windowOwnerPID, 101);
    EXPECT_EQ(a->frame, world.frameOf(101));

    // A service that never saw the item cannot tell the two apart and keeps the
    // accessibility frame.
    AccessibilityService fresh(world.platform);
    const auto unsure = fresh.scan(world.platform.workspace.runningApplications(), screens, {});
    a = byID(unsure, "com.example.a|A|0");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->windowID, std::nullopt);
    EXPECT_EQ(a->windowOwnerPID, std::nullopt);
    EXPECT_EQ(a->frame, world.desktop.accessibilityFrame(101, 0));
    // An undecided match is not remembered, so a guess cannot settle later scans.
    EXPECT_EQ(fresh.cachedWindowCount(), 0U);

    // The list is taken before the quit, so the service is handed an application that has just
    // gone and must forget its window all the same.
    const auto apps = world.platform.workspace.runningApplications();
    world.desktop.quit(101);
    service.scan(apps, screens, {});
    EXPECT_EQ(service.cachedWindowCount(), 0U);
}

TEST_F(WindowCache, IgnoresTheRememberedWindowOnceItIsGone) {
    scan();
    launchNeighbour();
    // The remembered window closes; an item of the same identity comes back in a new one,
    // again with two windows that fit.
    const WindowID remembered = windowOf(101);
    world.desktop.removeStatusItem(101, 0);
    world.addStatusItem(101, R"({"title":"A","width":2})");
    ASSERT_NE(windowOf(101), remembered);
    ASSERT_LT(std::abs(world.frameOf(101).midX() - world.frameOf(102).midX()), 3);

    const auto items = scan();
    const DiscoveredItem* a = byID(items, "com.example.a|A|0");
    ASSERT_NE(a, nullptr);
    // The remembered window no longer exists and two others fit equally well, so the item gets no
    // window rather than either of them.
    EXPECT_EQ(a->windowID, std::nullopt);
}

TEST_F(WindowCache, NeverLendsTheRememberedWindowToAnotherInstanceOfTheBundle) {
    const auto first = scan();
    ASSERT_EQ(first[0].windowID, windowOf(101));
    // A second instance of the same application, its window beside the first one's, so
    // that both windows fit both items.
    world.addApp(R"({"pid":103,"bundleIdentifier":"com.example.a","hostPid":101,
                     "statusItems":[{"title":"A","width":2}]})");
    ASSERT_LT(std::abs(world.frameOf(101).midX() - world.frameOf(103).midX()), 3);
    // Listed first, the new instance's item takes the identity the first one's had.
    auto apps = world.platform.workspace.runningApplications();
    // Moves process 103 to the front and leaves the rest in order. Occurrences are numbered in
    // list order, so 103 now gets number 0, the id under which the window of 101 was remembered.
    std::stable_partition(apps.begin(), apps.end(),
                          [](const auto& app) { return app->processIdentifier() == 103; });

    const auto items = service.scan(apps, screens, {});
    const DiscoveredItem* other = byID(items, "com.example.a|A|0");
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->owner->processIdentifier(), 103);
    EXPECT_EQ(other->windowID, std::nullopt) << "the window remembered for another process";
}

TEST(DiscoveryTimeouts, AHangingApplicationCostsOneScanTimeoutAndNothingElse) {
    test::SimWorld world(R"({"applications":[
        {"pid":101,"statusItems":[{"title":"Before"}]},
        {"pid":102,"hangs":true,"statusItems":[{"title":"Hung"}]},
        {"pid":103,"statusItems":[{"title":"After"}]}]})");
    AccessibilityService service(world.platform);
    // The scan runs as a task on a simulated queue, and the test then drives the clock through
    // runUntilIdle. The task writes to the test's local variables by reference, so it has to
    // finish before they go out of scope.
    auto queue = world.time.makeSerialQueue("work");

    const TimePoint start = world.now();
    std::optional<TimePoint> finished;
    std::vector<DiscoveredItem> items;
    queue->post([&] {
        items = service.scan(world.platform.workspace.runningApplications(), screens, {});
        finished = world.time.now();
    });
    world.runUntilIdle();

    ASSERT_TRUE(finished);
    EXPECT_EQ(ids(items), (std::vector<std::string>{"app|Before|0", "app|After|0"}));
    // 0.2 s as the element's float timeout, not the platform's default of 6 s.
    EXPECT_GE(*finished - start, 200ms);
    // The upper limit shows that the hung application was waited for once: a second wait of the
    // same length would bring the total to about 400 ms.
    EXPECT_LT(*finished - start, 201ms);
}

// One row of the press test. A message of nullopt means that the press succeeded; performed lists
// the actions the desktop must have recorded, in order, and is empty when none may be tried.
struct PressCase {
    std::string name;
    std::string actions;  // the item's "actions" in scenario JSON
    std::optional<std::string_view> message;
    std::vector<std::string> performed;
};

TEST(DiscoveryPress, ChoosesOneActionAndMapsItsResult) {
    // The first row offers show-menu before press, so the choice goes by preference and not by the
    // order offered. The last row offers show-menu as well, but a failed press is final: a second
    // action could act on the item twice.
    const std::vector<PressCase> cases{
        {"press offered after show-menu",
         R"([{"name":"AXShowMenu"},{"name":"AXPress"}])",
         std::nullopt,
         {"AXPress"}},
        {"only show-menu", R"([{"name":"AXShowMenu"}])", std::nullopt, {"AXShowMenu"}},
        {"neither", R"([{"name":"AXRaise"}])", AccessibilityService::unsupportedMessage, {}},
        {"nothing offered", "[]", AccessibilityService::unsupportedMessage, {}},
        {"unconfirmed",
         R"([{"name":"AXPress","result":-25204}])",
         AccessibilityService::unconfirmedMessage,
         {"AXPress"}},
        {"failed press is not retried as show-menu",
         R"([{"name":"AXPress","result":-25200},{"name":"AXShowMenu"}])",
         AccessibilityService::failedMessage,
         {"AXPress"}},
    };
    for (const auto& c : cases) {
        // A new world for each case, so the recorded presses are this case's alone. The actions
        // text is pasted into the scenario unquoted and must be a valid JSON array.
        test::SimWorld world(R"({"applications":[{"pid":101,"statusItems":[{"actions":)" +
                             c.actions + "}]}]}");
        AccessibilityService service(world.platform);
        const ElementRef element = world.desktop.statusItemElement(101, 0);

        EXPECT_EQ(service.press(element),
                  c.message ? std::optional<std::string>(*c.message) : std::nullopt)
            << c.name;
        std::vector<std::string> performed;
        for (const auto& p : world.desktop.presses()) performed.push_back(p.action);
        EXPECT_EQ(performed, c.performed) << c.name;
        // Holds for each outcome, even when no action was performed: the element is left with the
        // short scan timeout, so a longer one used for pressing does not slow down later scans.
        EXPECT_EQ(world.desktop.messagingTimeout(element), 0.2F) << c.name;
    }
}

TEST(DiscoveryPress, AnApplicationThatQuitOrHangsGetsTheUnsupportedMessage) {
    test::SimWorld world(R"({"applications":[{"pid":101,"statusItems":[{}]},
                                             {"pid":102,"hangs":true,"statusItems":[{}]}]})");
    AccessibilityService service(world.platform);
    // Both elements are fetched while their applications run; after the quit, the first one refers
    // to a process that is gone.
    const ElementRef gone = world.desktop.statusItemElement(101, 0);
    const ElementRef hung = world.desktop.statusItemElement(102, 0);
    world.desktop.quit(101);
    EXPECT_EQ(service.press(gone), std::string(AccessibilityService::unsupportedMessage));
    EXPECT_EQ(world.desktop.messagingTimeout(gone), 0.2F);

    // A hung application is waited for one second, the press timeout.
    auto queue = world.time.makeSerialQueue("work");
    const TimePoint start = world.now();
    std::optional<TimePoint> finished;
    std::optional<std::string> message;
    queue->post([&] {
        message = service.press(hung);
        finished = world.time.now();
    });
    world.runUntilIdle();
    ASSERT_TRUE(finished);
    EXPECT_EQ(message, std::string(AccessibilityService::unsupportedMessage));
    EXPECT_GE(*finished - start, 1s);
    // One wait of a second and nothing more: even one further wait at the scan timeout would end
    // near 1.2 s.
    EXPECT_LT(*finished - start, 1001ms);
    EXPECT_EQ(world.desktop.messagingTimeout(hung), 0.2F);
}

// The tests watch the left item, of process 102, and move it by widening the right one, of process
// 101, so the item's window moves without its own application changing anything.
class Geometry : public Discovery {
protected:
    Geometry()
        : Discovery(R"({"applications":[
            {"pid":101,"bundleIdentifier":"com.example.a","statusItems":[{"title":"Right"}]},
            {"pid":102,"bundleIdentifier":"com.example.b","statusItems":[{"title":"Left"}]}]})") {}

    // Returns a copy, because the scanned vector ends with this call.
    DiscoveredItem left() {
        const auto items = scan();
        const auto* item = byID(items, "com.example.b|Left|0");
        EXPECT_NE(item, nullptr);
        return *item;
    }
};

TEST_F(Geometry, FollowsTheRecordedWindow) {
    const DiscoveredItem before = left();
    ASSERT_FALSE(before.record.possiblyHidden);

    world.desktop.setStatusItemWidth(101, 0, 2000);
    const DiscoveredItem after = service.updatingGeometry(before, screens, {});
    EXPECT_EQ(after.frame, world.frameOf(102));
    EXPECT_NE(after.frame, before.frame);
    EXPECT_TRUE(after.record.possiblyHidden);
    // Everything else is kept as it was.
    DiscoveredItem expected = before;
    expected.frame = after.frame;
    expected.record.possiblyHidden = true;
    EXPECT_EQ(after, expected);
}

TEST_F(Geometry, KeepsTheItemUnchangedOnEveryDoubt) {
    const DiscoveredItem known = left();
    world.desktop.setStatusItemWidth(101, 0, 2000);  // any refresh would now change the item

    // Four copies with one doubt each: no window recorded, no window owner recorded, an owner that
    // is not the window's real one (101 instead of 102), and a window number that does not exist.
    // Each must come back as it was, even though its real window has moved.
    DiscoveredItem noWindow = known;
    noWindow.windowID.reset();
    noWindow.windowOwnerPID.reset();
    DiscoveredItem noOwnerPID = known;
    noOwnerPID.windowOwnerPID.reset();
    DiscoveredItem otherProcess = known;
    otherProcess.windowOwnerPID = 101;
    DiscoveredItem strangeWindow = known;
    strangeWindow.windowID = 999999;
    for (const auto& item : {noWindow, noOwnerPID, otherProcess, strangeWindow}) {
        EXPECT_EQ(service.updatingGeometry(item, screens, {}), item);
    }

    // A window that still exists and still belongs to the recorded process, but the item's
    // owner has quit.
    world.desktop.quit(102);
    DiscoveredItem ownerGone = known;
    // Window and process agree here, so the checks on the window pass and only the missing owner
    // can stop the update.
    ownerGone.windowID = windowOf(101);
    ownerGone.windowOwnerPID = 101;
    EXPECT_EQ(service.updatingGeometry(ownerGone, screens, {}), ownerGone);
}

TEST_F(Geometry, ClosedWindowKeepsTheItem) {
    const DiscoveredItem known = left();
    world.desktop.removeStatusItem(102, 0);
    // With the recorded window closed there is no new frame to read, so the last known geometry
    // stays.
    EXPECT_EQ(service.updatingGeometry(known, screens, {}), known);
}

}  // namespace
}  // namespace velomar
