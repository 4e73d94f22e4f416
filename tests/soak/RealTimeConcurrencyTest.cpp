// The model's real work-queue thread scans and presses while the main thread moves icons
// and changes the desktop. Run under the tsan preset, it catches state that the two
// threads share without the model's hand-over by posts or the desktop's one lock.
#include "AppSubject.h"
#include "platform/realtime/RealTimeDispatch.h"
#include "platform/realtime/SystemRandom.h"
#include "simulator/RealTimeClock.h"
#include "simulator/SimDesktop.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace velomar::soak {
namespace {

using namespace std::chrono_literals;

sim::Scenario quickDesktop(const std::filesystem::path& support) {
    sim::Scenario scenario = sim::Scenario::defaultDesktop();
    scenario.self.applicationSupport = support.string();
    scenario.self.applicationSupportGiven = true;
    // A hanging application costs every scan its 0.2 s timeout in real time.
    for (auto& app : scenario.applications) app.hangs = false;
    return scenario;
}

TEST(RealTimeConcurrencyTest, ScansAndPressesOnTheWorkQueueWhileTheMainThreadMovesIcons) {
    test::TemporaryFolder folder;
    sim::RealTimeClock clock;
    RealTimeDispatch dispatch;
    SystemRandom random;
    sim::SimDesktop desktop(quickDesktop(folder.path()), clock, dispatch, random);
    MacPlatform platform = desktop.platform();
    VelomarStorage storage(platform.process, platform.random);
    AppSubject subject(platform, storage);
    MenuModel& model = subject.model();
    RunLoop& main = dispatch.mainLoop();

    subject.togglePanel();
    ASSERT_TRUE(main.runUntil([&] { return !model.scanning() && !model.items().empty(); }, 10s));

    constexpr int rounds = 8;
    int moved = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto rows = model.visible();
        ASSERT_GE(rows.size(), 2u);
        const MenuBarItem& target = rows[static_cast<std::size_t>(round) % rows.size()];
        const MenuBarItem& pressed = rows[(static_cast<std::size_t>(round) + 1) % rows.size()];

        // A scan and a menu press go to the work queue thread; the move runs here at once.
        model.refresh();
        model.open(pressed);
        std::optional<std::optional<std::string>> result;
        start(subject.hiddenSection().setHidden(round % 2 == 0, MacMenuBar::discovered(target),
                                                subject.statusItem()),
              [&](std::optional<std::string> message) { result = std::move(message); });
        // Meanwhile the desktop changes under both threads.
        desktop.setStatusItemWidth(310, 0, 170 + round);

        ASSERT_TRUE(main.runUntil([&] { return result.has_value() && !model.scanning(); }, 20s))
            << "round " << round;
        if (!result->has_value()) ++moved;
    }
    // Let the menu presses and the deliveries' timeouts finish.
    main.runFor(500ms);

    EXPECT_GT(moved, 0) << "no move succeeded, so the threads hardly overlapped";
    EXPECT_FALSE(desktop.presses().empty());
    EXPECT_EQ(desktop.cursorHideCount(), 0);
    EXPECT_EQ(desktop.liveTaps(), 0u);
    EXPECT_EQ(desktop.liveEventSources(), 0u);
    for (const auto& window : desktop.statusWindows()) EXPECT_FALSE(window.lifted) << window.id;
}

}  // namespace
}  // namespace velomar::soak
