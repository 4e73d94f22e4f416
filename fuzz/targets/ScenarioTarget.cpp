#include "simulator/Scenario.h"
#include "simulator/SimDesktop.h"
#include "simulator/VirtualTime.h"
#include "targets/FuzzTargets.h"

#include <chrono>

namespace velomar::fuzzing {

void fuzzScenario(std::string_view bytes) {
    using namespace std::chrono_literals;
    sim::Scenario scenario;
    try {
        scenario = sim::Scenario::parse(bytes);
    } catch (const sim::ScenarioError&) {
        return;  // refused with a message: what the loader promises
    }
    // Whatever the loader accepts must make a desktop that lays itself out and answers.
    // A named storage folder is replaced: the fuzzer must not write where the input says.
    scenario.self.applicationSupport = scratchFolder().string();
    scenario.self.applicationSupportGiven = true;
    sim::VirtualTime time;
    sim::SimDesktop desktop(std::move(scenario), time, time);
    MacPlatform platform = desktop.platform();
    time.advance(1s);
    for (const sim::StatusWindowInfo& window : desktop.statusWindows()) {
        VELOMAR_FUZZ_CHECK(window.id != nullWindowID);
        (void)desktop.accessibilityFrame(window.appPid, window.index);
    }
    (void)platform.windowServer.copyWindowInfo(window_list_option::excludeDesktopElements, 0);
    for (const auto& app : platform.workspace.runningApplications()) {
        (void)platform.accessibility.copyAttributeValue(
            platform.accessibility.createApplication(app->processIdentifier()), ax::extrasMenuBar);
    }
    (void)platform.screens.screens();
    (void)desktop.menuBarHeight();
}

}  // namespace velomar::fuzzing
