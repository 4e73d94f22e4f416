/*
 * Builds a simulated desktop for a test from scenario JSON and steps it through virtual time. The
 * text constructor parses and hands over to the one taking a scenario, which fills in a temporary
 * support folder before the desktop is made. Applications and status items can be added later, and
 * advancing the clock runs the work that has come due.
 */
#include "support/SimWorld.h"

#include <unistd.h>
#include <atomic>
#include <random>
#include <stdexcept>

namespace velomar::test {

TemporaryFolder::TemporaryFolder(const std::filesystem::path& in) {
    // Unique across the processes CTest runs side by side and across folders made
    // in one process.
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const auto base = in.empty() ? std::filesystem::temp_directory_path() : in;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("velomar-test-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++) + "-" + std::to_string(random()));
        std::error_code error;
        // False without an error when the name already exists, so only a folder made here, and
        // later removed, is taken.
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    // With an error code, a failed removal is not thrown out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

SimWorld::SimWorld(std::string_view scenarioJson) : SimWorld(sim::Scenario::parse(scenarioJson)) {}

// Members are made in declaration order: time and supportFolder_ stand before desktop, which uses
// both here.
SimWorld::SimWorld(sim::Scenario scenario)
    : desktop(withSupportFolder(std::move(scenario), supportFolder_.path()), time, time),
      platform(desktop.platform()) {}

sim::Scenario SimWorld::withSupportFolder(sim::Scenario scenario,
                                          const std::filesystem::path& folder) {
    // An explicit null counts as given, so it is kept.
    if (!scenario.self.applicationSupportGiven) {
        scenario.self.applicationSupport = folder.string();
        scenario.self.applicationSupportGiven = true;
    }
    return scenario;
}

void SimWorld::advance(std::chrono::nanoseconds duration) {
    time.advance(duration);
    time.runUntilIdle();
}

void SimWorld::runUntilIdle() { time.runUntilIdle(); }

ProcessID SimWorld::addApp(std::string_view applicationJson) {
    auto app = sim::Scenario::parseApplication(applicationJson);
    // Read before app is moved from.
    const auto pid = app.pid;
    desktop.launch(std::move(app));
    return pid;
}

int SimWorld::addStatusItem(ProcessID pid, std::string_view statusItemJson) {
    return desktop.addStatusItem(pid, sim::Scenario::parseStatusItem(statusItemJson));
}

Rect SimWorld::frameOf(ProcessID pid, int itemIndex) const {
    auto window = desktop.statusWindowOf(pid, itemIndex);
    if (!window) throw std::out_of_range("frameOf: no such status item");
    return window->frame;
}

}  // namespace velomar::test
