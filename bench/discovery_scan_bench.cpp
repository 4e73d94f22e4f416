// Scan speed on the simulated desktop: a full AccessibilityService::scan over a menu bar of
// 40 applications, 60 status items and 400 windows, and over ten times that, in the same run.
// The goal is that ten times the desktop costs at most twelve times the time. Matching every item
// through the window index and through the plain per-item matcher is measured alongside, to show
// where a quadratic scan would come from.

#include "RatioReporter.h"
#include "discovery/AccessibilityService.h"
#include "discovery/MenuBarWindow.h"
#include "discovery/WindowIndex.h"
#include "platform/sim/Scenario.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/VirtualTime.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velomar {
namespace {

const std::vector<Rect> screens{Rect(0, 0, 1440, 900)};

// `scale` times 40 applications with 60 status items between them (every other application has
// two), one Control Center host, and ordinary windows up to 400 windows in all.
sim::Scenario desktop(int scale) {
    sim::Scenario scenario;
    const int apps = 40 * scale;
    const int items = 60 * scale;
    const int windows = 400 * scale;
    int placed = 0;
    for (int a = 0; a < apps; ++a) {
        sim::ApplicationSpec app;
        app.pid = 1000 + a;
        app.bundleIdentifier = "com.example.app" + std::to_string(a);
        app.name = "App " + std::to_string(a);
        const int count = a % 2 == 0 ? 2 : 1;
        for (int i = 0; i < count && placed < items; ++i, ++placed) {
            sim::StatusItemSpec item;
            item.title = {Value("Item " + std::to_string(placed)), false};
            item.identifier = {Value("item" + std::to_string(i)), false};
            item.width = 22 + placed % 7;
            app.statusItems.push_back(std::move(item));
        }
        scenario.applications.push_back(std::move(app));
    }
    for (int w = placed; w < windows; ++w) {
        sim::WindowSpec window;
        window.pid = 1000 + w % apps;
        window.layer = w % 10 == 0 ? 3 : 0;
        window.frame = Rect(40.0 * (w % 30), 30 + 20.0 * (w % 40), 600, 400);
        scenario.windows.push_back(std::move(window));
    }
    return scenario;
}

// One desktop on virtual time with a service over it, built once per benchmark.
struct ScanFixture {
    explicit ScanFixture(int scale)
        : time(),
          desktop(velomar::desktop(scale), time, time),
          platform(desktop.platform()),
          service(platform),
          apps(platform.workspace.runningApplications()) {}

    sim::VirtualTime time;
    sim::SimDesktop desktop;
    Platform platform;
    AccessibilityService service;
    std::vector<RunningApplicationRef> apps;
};

void scan(benchmark::State& state, int scale) {
    ScanFixture fixture(scale);
    std::size_t found = 0;
    for (auto _ : state) {
        auto items = fixture.service.scan(fixture.apps, screens, {});
        found = items.size();
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(found);
}

// The one window-list query of a scan, decoded: the platform's share of the scan's cost.
void snapshot(benchmark::State& state, int scale) {
    ScanFixture fixture(scale);
    for (auto _ : state) {
        auto windows = MenuBarWindow::snapshot(fixture.platform.windowServer);
        benchmark::DoNotOptimize(windows.data());
    }
}

// The item frames a scan would match: every status window's frame, owned by its application.
struct Lookups {
    std::vector<MenuBarWindow> windows;
    std::vector<std::pair<Rect, ProcessID>> items;
};

Lookups lookups(int scale) {
    ScanFixture fixture(scale);
    Lookups out;
    out.windows = MenuBarWindow::snapshot(fixture.platform.windowServer);
    for (const auto& w : out.windows) {
        if (w.layer == statusWindowLayer) out.items.emplace_back(w.frame, w.pid);
    }
    return out;
}

void matchPlain(benchmark::State& state, int scale) {
    const Lookups l = lookups(scale);
    const std::set<ProcessID> hosts;
    for (auto _ : state) {
        for (const auto& [frame, pid] : l.items) {
            benchmark::DoNotOptimize(MenuBarWindow::match(frame, pid, hosts, l.windows));
        }
    }
}

void matchIndexed(benchmark::State& state, int scale) {
    const Lookups l = lookups(scale);
    const std::set<ProcessID> hosts;
    for (auto _ : state) {
        const WindowIndex index(l.windows);
        for (const auto& [frame, pid] : l.items) {
            benchmark::DoNotOptimize(index.match(frame, pid, hosts));
        }
    }
}

}  // namespace
}  // namespace velomar

int main(int argc, char** argv) {
    using namespace velomar;
    benchmark::RegisterBenchmark("scan/1x", scan, 1)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("scan/10x", scan, 10)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("snapshot/1x", snapshot, 1)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("snapshot/10x", snapshot, 10)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("match/plain/1x", matchPlain, 1)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("match/plain/10x", matchPlain, 10)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("match/indexed/1x", matchIndexed, 1)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("match/indexed/10x", matchIndexed, 10)
        ->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double scanRatio = reporter.ratio("scan/10x", "scan/1x");
    std::printf("\nscan 10x / 1x:          %6.2f (goal <= 12)\n", scanRatio);
    std::printf("plain match 10x / 1x:   %6.2f\n",
                reporter.ratio("match/plain/10x", "match/plain/1x"));
    std::printf("indexed match 10x / 1x: %6.2f\n",
                reporter.ratio("match/indexed/10x", "match/indexed/1x"));
    return 0;
}
