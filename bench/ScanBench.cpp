// Scan speed on the simulated desktop: a full AccessibilityService::scan over a menu bar of
// 40 applications, 60 status items and 400 windows, and over ten times that, in the same run.
// The goal is that ten times the desktop costs at most twelve times the time.
//
// Alongside, to tell the scan's own work from the platform's: the same platform requests made
// bare (and the window-list query alone), the scan's handling of the window list (decode, index,
// match every item), and matching every item through the index against the plain per-item
// matcher, which is where a quadratic scan would come from.

#include "macos/discovery/AccessibilityService.h"
#include "macos/discovery/MenuBarWindow.h"
#include "macos/discovery/WindowIndex.h"
#include "simulator/Scenario.h"
#include "simulator/SimDesktop.h"
#include "simulator/VirtualTime.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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
        sim::ApplicationSetup app;
        app.pid = 1000 + a;
        app.bundleIdentifier = "com.example.app" + std::to_string(a);
        app.name = "App " + std::to_string(a);
        const int count = a % 2 == 0 ? 2 : 1;
        for (int i = 0; i < count && placed < items; ++i, ++placed) {
            sim::StatusItemSetup item;
            item.title = {Value("Item " + std::to_string(placed)), false};
            item.identifier = {Value("item" + std::to_string(i)), false};
            item.width = 22 + placed % 7;
            app.statusItems.push_back(std::move(item));
        }
        scenario.applications.push_back(std::move(app));
    }
    for (int w = placed; w < windows; ++w) {
        sim::WindowSetup window;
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
    MacPlatform platform;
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

// Every platform request a scan makes, in the same order, with nothing done with the answers:
// the platform's share of the scan. What the scan costs beyond it is the service's own work.
void platformRequests(benchmark::State& state, int scale) {
    ScanFixture fixture(scale);
    Accessibility& ax = fixture.platform.accessibility;
    constexpr std::string_view itemAttributes[] = {
        ax::role, ax::title, ax::description, ax::help, ax::identifier, ax::position, ax::size};
    const ProcessID self = fixture.platform.process.processIdentifier();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.platform.windowServer.copyWindowInfo(
            window_list_option::excludeDesktopElements, nullWindowID));
        for (const auto& app : fixture.apps) {
            if (app->processIdentifier() == self) continue;
            ElementRef element = ax.createApplication(app->processIdentifier());
            ax.setMessagingTimeout(element, 0.2F);
            auto bar = ax.copyAttributeValue(element, ax::extrasMenuBar);
            if (!bar.value || !bar.value->element()) continue;
            auto children = ax.copyAttributeValue(*bar.value->element(), ax::children);
            if (!children.value || !children.value->array()) continue;
            for (const Value& child : *children.value->array()) {
                for (std::string_view attribute : itemAttributes) {
                    benchmark::DoNotOptimize(ax.copyAttributeValue(*child.element(), attribute));
                }
            }
        }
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

// The scan's own work on the window list, from the platform's answer on: decode it, index it and
// match every item.
void windowWork(benchmark::State& state, int scale) {
    ScanFixture fixture(scale);
    const std::optional<Value> list = fixture.platform.windowServer.copyWindowInfo(
        window_list_option::excludeDesktopElements, nullWindowID);
    const Lookups l = lookups(scale);
    const std::set<ProcessID> hosts;
    for (auto _ : state) {
        const WindowIndex index(MenuBarWindow::decode(list));
        for (const auto& [frame, pid] : l.items) {
            benchmark::DoNotOptimize(index.match(frame, pid, hosts));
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

// The console table, plus each benchmark's fastest CPU time per iteration (nanoseconds) for the
// ratios at the end. CPU time, not wall time: the machine is shared, and a scan runs on one thread.
class CpuTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With repetitions, the fastest one stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min") continue;
            times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
    double cpu(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace
}  // namespace velomar

int main(int argc, char** argv) {
    using namespace velomar;
    // glibc gives freed heap back to the system after every large answer and takes it
    // again on the next scan; on a virtual machine those page faults dwarf the scan and
    // vary from run to run. Keep the heap, so 1x and 10x are compared on the work itself.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    // Repeated, with the fastest repetitions compared: other work on the machine only ever adds
    // time, so the minimum is the steadiest estimate of the work itself.
    for (int scale : {1, 10}) {
        const std::string x = "/" + std::to_string(scale) + "x";
        using Run = void (*)(benchmark::State&, int);
        const std::pair<const char*, Run> runs[] = {{"scan", scan},
                                                    {"snapshot", snapshot},
                                                    {"requests", platformRequests},
                                                    {"windows/own", windowWork},
                                                    {"match/plain", matchPlain},
                                                    {"match/indexed", matchIndexed}};
        for (auto [name, run] : runs) {
            benchmark::RegisterBenchmark((std::string(name) + x).c_str(), run, scale)
                ->Repetitions(7)
                ->ComputeStatistics("min",
                                    [](const std::vector<double>& v) {
                                        return *std::min_element(v.begin(), v.end());
                                    })
                ->ReportAggregatesOnly(true);
        }
    }
    benchmark::Initialize(&argc, argv);
    CpuTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto ratio = [&](const std::string& kind) {
        return reporter.cpu(kind + "/10x") / reporter.cpu(kind + "/1x");
    };
    std::printf("\nCPU time, 10x over 1x (goal for the scan: at most 12)\n");
    std::printf("  scan, end to end                       %8.2f\n", ratio("scan"));
    std::printf("  its platform requests alone            %8.2f\n", ratio("requests"));
    std::printf("    of which the window-list query       %8.2f\n", ratio("snapshot"));
    std::printf("  decode, index and match the list       %8.2f\n", ratio("windows/own"));
    std::printf("  matching alone, plain per item         %8.2f\n", ratio("match/plain"));
    std::printf("  matching alone, through the index      %8.2f\n", ratio("match/indexed"));
    return 0;
}
