#pragma once

#include "macos/discovery/DiscoveredItem.h"
#include "macos/hidden/HiddenSectionController.h"
#include "platform/Task.h"
#include "settings/VelomarStorage.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velomar::test {

using namespace std::chrono_literals;

// One finished move: its message (absent on success) and how long it took on the
// virtual clock.
struct MoveOutcome {
    std::optional<std::string> message;
    std::chrono::milliseconds took{};
};

// A move's message as the controller reports it.
inline std::optional<std::string> message(std::string_view text) { return std::string(text); }

// A simulated desktop with our own status item already in the menu bar (at the left
// end of the scenario's items), a storage folder and the controller under test.
class HiddenSectionFixture : public ::testing::Test {
protected:
    explicit HiddenSectionFixture(std::string_view scenarioJson = defaultScenario)
        : HiddenSectionFixture(sim::Scenario::parse(scenarioJson)) {}
    explicit HiddenSectionFixture(sim::Scenario scenario)
        : world(std::move(scenario)),
          storage(world.platform.process, world.platform.random),
          controller(std::make_unique<HiddenSectionController>(world.platform, storage)),
          own(world.platform.statusBar.createStatusItem(squareStatusItemLength)) {}

    // Two icons of one application at the right edge; the first is the one moved.
    static constexpr std::string_view defaultScenario = R"({"applications":[
        {"pid":101,"name":"Clock","bundleIdentifier":"com.example.clock",
         "statusItems":[{"title":"Clock"},{"title":"Weather"}]}]})";

    // The item as a scan would have found it (its id only needs to be unique here).
    DiscoveredItem itemOf(ProcessID pid, int index = 0) {
        DiscoveredItem item;
        item.record.id = "com.example|" + std::to_string(pid) + "|" + std::to_string(index);
        for (const RunningApplicationRef& app : world.platform.workspace.runningApplications()) {
            if (app->processIdentifier() == pid) item.owner = app;
        }
        if (auto window = world.desktop.statusWindowOf(pid, index)) {
            item.frame = window->frame;
            item.windowID = window->id;
            item.windowOwnerPID = window->ownerPid;
        }
        return item;
    }

    // Runs a move to its end on the virtual clock, in 1 ms steps, for at most `limit`.
    MoveOutcome run(Task<std::optional<std::string>> task, std::chrono::milliseconds limit = 10s) {
        std::optional<std::optional<std::string>> result;
        start(std::move(task), [&](std::optional<std::string> message) { result = message; });
        const TimePoint begin = world.now();
        while (!result && world.now() - begin < limit) world.advance(1ms);
        EXPECT_TRUE(result.has_value()) << "the move did not finish";
        return {result.value_or(std::nullopt),
                std::chrono::duration_cast<std::chrono::milliseconds>(world.now() - begin)};
    }

    MoveOutcome hide(ProcessID pid, int index = 0) {
        return run(controller->setHidden(true, itemOf(pid, index), own));
    }
    MoveOutcome show(ProcessID pid, int index = 0) {
        return run(controller->setHidden(false, itemOf(pid, index), own));
    }

    Rect ownFrame() { return world.desktop.ownStatusWindows().front().frame; }
    bool onSomeScreen(const Rect& frame) {
        for (const Rect& screen : controller->screenGeometry().screens) {
            if (screen.intersects(frame)) return true;
        }
        return false;
    }

    std::filesystem::path recordPath() { return storage.directory() / "Velomar-last-move.json"; }
    std::optional<nlohmann::json> record() {
        std::ifstream in(recordPath());
        if (!in) return std::nullopt;
        return nlohmann::json::parse(in);
    }

    // After a flow has settled (every delivery's timeout included), nothing the move
    // created may still be alive, and the cursor must be visible.
    void expectAllReleased() {
        world.advance(1s);
        EXPECT_EQ(world.desktop.liveTaps(), 0u);
        EXPECT_EQ(world.desktop.liveRunLoopSources(), 0u);
        EXPECT_EQ(world.desktop.runLoopSourcesInRunLoop(), 0u);
        EXPECT_EQ(world.desktop.liveEventSources(), 0u);
        EXPECT_EQ(world.desktop.liveEvents(), 0u);
        EXPECT_EQ(world.desktop.cursorHideCount(), 0);
        EXPECT_FALSE(controller->moving());
    }

    SimWorld world;
    VelomarStorage storage;
    std::unique_ptr<HiddenSectionController> controller;
    StatusItemRef own;
};

}  // namespace velomar::test
