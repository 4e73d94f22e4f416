// Icon moves on the simulated desktop in real time. A confirmed hide or show has to
// wait `mandatedMoveWait` by design (one pick-up poll, then one confirmation poll);
// everything else — deliveries through the event taps, window list reads, geometry, the
// record file — is overhead measured against a plain sleep of that long in the same run.

#include "MandatedWaits.h"
#include "RealTimeRatios.h"
#include "RoomyDesktop.h"
#include "macos/discovery/DiscoveredItem.h"
#include "macos/hidden/HiddenSectionController.h"
#include "platform/Task.h"
#include "platform/realtime/RealTimeDispatch.h"
#include "settings/VelomarStorage.h"
#include "simulator/RealTimeClock.h"
#include "simulator/Scenario.h"
#include "simulator/SimDesktop.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace velomar {
namespace {

using namespace std::chrono_literals;

const std::string sleepName = sleepBaselineName(mandatedMoveWait);
constexpr const char* hideName = "hide/confirmed";
constexpr const char* showName = "show/confirmed";

class BenchFolder {
public:
    BenchFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("velomar-hidden-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

sim::Scenario benchScenario(const std::filesystem::path& support) {
    sim::Scenario scenario = sim::Scenario::parse(roomyDesktop);
    scenario.self.applicationSupport = support.string();
    scenario.self.applicationSupportGiven = true;
    return scenario;
}

// The whole application side of a move, on the real-time clock and a main loop that
// the benchmark thread pumps itself.
class BenchDesktop {
public:
    BenchDesktop()
        : desktop(benchScenario(folder.path()), clock, dispatch),
          platform(desktop.platform()),
          storage(platform.process, platform.random),
          controller(platform, storage),
          own(platform.statusBar.createStatusItem(squareStatusItemLength)) {
        for (const RunningApplicationRef& app : platform.workspace.runningApplications()) {
            if (app->processIdentifier() == 101) item.owner = app;
        }
        sim::StatusWindowInfo window = *desktop.statusWindowOf(101, 0);
        item.record.id = "bench|clock|0";
        item.frame = window.frame;
        item.windowID = window.id;
        item.windowOwnerPID = window.ownerPid;
    }
    ~BenchDesktop() {
        // Let the deliveries' timeouts run so every tap is gone before the desktop.
        dispatch.mainLoop().runFor(400ms);
    }

    // Runs one move to its end; false unless it was confirmed.
    bool move(bool hidden) {
        std::optional<std::optional<std::string>> result;
        start(controller.setHidden(hidden, item, own),
              [&](std::optional<std::string> message) { result = std::move(message); });
        dispatch.mainLoop().runUntil([&] { return result.has_value(); }, 10s);
        return result.has_value() && !result->has_value();
    }

    BenchFolder folder;
    sim::RealTimeClock clock;
    RealTimeDispatch dispatch;
    sim::SimDesktop desktop;
    MacPlatform platform;
    VelomarStorage storage;
    HiddenSectionController controller;
    StatusItemRef own;
    DiscoveredItem item;
};

void sleepFloor(benchmark::State& state) {
    for (auto _ : state) std::this_thread::sleep_for(mandatedMoveWait);
}

// Times one direction of the move; the way back runs untimed.
void timedMove(benchmark::State& state, BenchDesktop& bench, bool hidden) {
    for (auto _ : state) {
        state.PauseTiming();
        bool reset = !hidden ? bench.move(true) : true;
        state.ResumeTiming();
        if (!reset || !bench.move(hidden)) {
            state.SkipWithError("the move was not confirmed");
            return;
        }
        state.PauseTiming();
        if (hidden && !bench.move(false)) {
            state.SkipWithError("the icon did not come back");
            return;
        }
        state.ResumeTiming();
    }
}

}  // namespace
}  // namespace velomar

int main(int argc, char** argv) {
    using namespace velomar;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    BenchDesktop bench;
    // The first move creates the separator and waits for its layout; that is not the
    // steady state being measured.
    if (!bench.move(true) || !bench.move(false)) {
        std::fprintf(stderr, "the warm-up move was not confirmed\n");
        return 1;
    }

    benchmark::RegisterBenchmark(sleepName.c_str(), sleepFloor)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::RegisterBenchmark(
        hideName, [&bench](benchmark::State& state) { timedMove(state, bench, true); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::RegisterBenchmark(
        showName, [&bench](benchmark::State& state) { timedMove(state, bench, false); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);

    RealTimeRatios reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double hide = reporter.ratio(hideName, sleepName);
    const double show = reporter.ratio(showName, sleepName);
    const std::string per = "/ " + std::to_string(mandatedMoveWait.count()) + " ms";
    std::printf("\n%-16s %12s %8s\n", "move", per.c_str(), "goal");
    std::printf("%-16s %11.3fx %8s\n", hideName, hide, "<= 1.5x");
    std::printf("%-16s %11.3fx %8s\n", showName, show, "");
    return 0;
}
