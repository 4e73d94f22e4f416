#pragma once

#include "support/EventLog.h"
#include "support/FakeApplication.h"
#include "support/FakePopover.h"
#include "RecordingStatusBar.h"
#include "app/AppDelegate.h"
#include "macos/MacMenuBar.h"
#include "settings/VelomarStorage.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomar::test {

using namespace std::chrono_literals;

// A Turkish desktop with one plain screen and two applications with one icon each.
inline constexpr std::string_view appScenario = R"({
  "self": {"preferredLanguages": ["tr-TR"]},
  "applications": [
    {"pid":101,"bundleIdentifier":"com.example.clock","name":"Clock","statusItems":[{"title":"Clock"}]},
    {"pid":102,"bundleIdentifier":"com.example.wifi","name":"Wi-Fi","statusItems":[{"title":"Wi-Fi"}]}
  ]})";

// The whole application over a simulated desktop on virtual time, without widgets:
// the delegate with a fake popover and a fake application object, its status bar
// calls logged on their way to the desktop's status bar.
class AppFixture : public ::testing::Test {
protected:
    explicit AppFixture(std::string_view scenario = appScenario)
        : world(scenario),
          statusBar(world.platform.statusBar, log),
          platform{{world.platform.dispatch, statusBar, world.platform.loginItems,
                    world.platform.codeSigning, world.platform.process, world.platform.random},
                   world.platform.accessibility,
                   world.platform.windowServer,
                   world.platform.events,
                   world.platform.input,
                   world.platform.screens,
                   world.platform.workspace},
          storage(platform.process, platform.random),
          menuBar(platform, storage),
          application(log) {
        auto fake = std::make_unique<FakePopover>(log);
        popover = fake.get();
        delegate = std::make_unique<AppDelegate>(platform, menuBar, storage, application,
                                                 std::move(fake));
    }

    // Launches with these process arguments (the program's name first).
    void launch(std::vector<std::string> arguments = {"Velomar"}) {
        world.desktop.setArguments(std::move(arguments));
        delegate->applicationDidFinishLaunching();
        world.runUntilIdle();
    }

    MenuModel& model() { return *delegate->model(); }
    StatusBarButton& button() { return *delegate->statusItem()->button(); }

    // The user clicks our icon in the menu bar.
    void clickStatusItem() {
        ASSERT_TRUE(world.desktop.clickOwnStatusItem(0));
        world.runUntilIdle();
    }

    // Whether the one-second permission poll runs: it notices a withdrawn trust
    // within a second. Leaves the desktop trusted again.
    bool pollRuns() {
        const bool before = model().trusted();
        world.desktop.setTrusted(!before);
        world.advance(1s);
        const bool noticed = model().trusted() != before;
        world.desktop.setTrusted(before);
        world.advance(1s);
        return noticed;
    }

    const MenuBarItem* item(std::string_view title) {
        for (const MenuBarItem& candidate : model().items()) {
            if (candidate.record.title == title) return &candidate;
        }
        return nullptr;
    }

    std::filesystem::path storageFile(std::string_view name) { return storage.directory() / name; }

    SimWorld world;
    EventLog log;
    RecordingStatusBar statusBar;
    MacPlatform platform;
    VelomarStorage storage;
    MacMenuBar menuBar;
    FakeApplication application;
    FakePopover* popover = nullptr;
    std::unique_ptr<AppDelegate> delegate;
};

}  // namespace velomar::test
