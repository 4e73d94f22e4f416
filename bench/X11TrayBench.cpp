// The older X11 tray, measured against real components on a private session this program
// starts and stops itself (a dbus-daemon, Xvfb, the status-notifier-watcher of another
// project), beside its baseline in the same run:
// - x11-tray-listing/50: one GTK program with 50 GtkStatusIcons, which dock as soon as
//   Velomar announces itself as the display's tray; from Velomar's start (the session's
//   backend as the program builds it, the model and the real panel, shown) to every row
//   painted with the picture its icon drew;
// - tray-listing/50: the same way for 50 items on the bus (TrayListing), the program
//   gone;
// and for both the main thread's longest stretch away from its event loop: throughout,
// and once the panel has painted, while the icons arrive.
// Times are wall-clock: the work is mostly waiting on other processes.

#include "JoinSession.h"
#include "MainThreadWatch.h"
#include "PrivateSession.h"
#include "RealTimeRatios.h"
#include "RegisteredItems.h"
#include "TrayListing.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace velomar {
namespace {

constexpr int icons = 50;
constexpr int runs = 10;

const std::string x11Listing = "x11-tray-listing/" + std::to_string(icons);
const std::string busListing = "tray-listing/" + std::to_string(icons);

double milliseconds(std::chrono::nanoseconds duration) { return duration.count() / 1e6; }

struct Observed {
    std::map<std::string, std::vector<TrayListing::Run>> runs;
};

// The worst of the runs, each figure on its own.
MainThreadWatch::Stretch worst(const std::vector<TrayListing::Run>& runs,
                               MainThreadWatch::Stretch TrayListing::Run::*which) {
    MainThreadWatch::Stretch result;
    for (const TrayListing::Run& run : runs) {
        const MainThreadWatch::Stretch& stretch = run.*which;
        result.wall = std::max(result.wall, stretch.wall);
        result.held = std::max(result.held, stretch.held);
        result.cpu = std::max(result.cpu, stretch.cpu);
    }
    return result;
}

void listing(benchmark::State& state, TrayListing& tray, Observed& observed,
             const std::string& name) {
    for (auto _ : state) {
        const auto run = tray.velomar(icons);
        if (!run) {
            state.SkipWithError("the rows were not all painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(run->took).count());
        observed.runs[name].push_back(*run);
    }
}

void printTable(const RealTimeRatios& reporter, const Observed& observed) {
    std::printf("\n%-44s %10s %10s\n", "x11 tray", "figure", "goal");
    std::printf("%-44s %9.2fx %10s   (X11 icons / bus items, wall time)\n",
                ("listing/" + std::to_string(icons)).c_str(),
                reporter.ratio(x11Listing, busListing), "");
    // Held: running or blocked in a call, the waits for a CPU that neighbours cause left
    // out; the wall-clock gap and the CPU time alone beside it.
    for (const std::string& name : {x11Listing, busListing}) {
        const auto found = observed.runs.find(name);
        if (found == observed.runs.end()) continue;
        const auto row = [&](const std::string& label, const MainThreadWatch::Stretch& longest,
                             const char* goal, const char* note) {
            std::printf(
                "%-44s %7.1f ms %10s   (wall %.1f ms, CPU %.1f ms; worst of %zu runs, %s)\n",
                label.c_str(), milliseconds(longest.held), goal, milliseconds(longest.wall),
                milliseconds(longest.cpu), found->second.size(), note);
        };
        const bool x11 = name == x11Listing;
        row("main-thread/" + name, worst(found->second, &TrayListing::Run::arriving),
            x11 ? "<= 16 ms" : "", "items arriving");
        row("main-thread/" + name + "/all", worst(found->second, &TrayListing::Run::whole),
            x11 ? "<= 16 ms" : "", "the panel's start included");
    }
    double load[3] = {};
    if (::getloadavg(load, 3) == 3)
        std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

}  // namespace
}  // namespace velomar

int main(int argc, char** argv) {
    using namespace velomar;
    // This process lists offscreen; its X11 tray serves the session's X server.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    try {
        test::PrivateSession session;
        joinSession(session);
        test::ChildProcess& program = session.start(
            "status-icons", {"/usr/bin/python3", VELOMAR_STATUS_ICONS, std::to_string(icons)});
        if (!test::waitUntil([&] { return program.output().find("ready") != std::string::npos; }))
            throw std::runtime_error("the GTK program did not start: " + program.output());

        RegisteredItems items(session, VELOMAR_BUS_ITEM);
        TrayListing tray(argc, argv);
        Observed observed;
        // The first panel of the process loads fonts, icons and styles; neither way's
        // figures carry that.
        if (!tray.velomar(icons))
            throw std::runtime_error("the warm-up listing did not show every icon");

        benchmark::RegisterBenchmark(
            x11Listing.c_str(),
            [&](benchmark::State& state) { listing(state, tray, observed, x11Listing); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(runs);
        benchmark::RegisterBenchmark(busListing.c_str(),
                                     [&](benchmark::State& state) {
                                         // The icons gone, the same number of bus items.
                                         program.stop();
                                         if (!items.ensure(icons)) {
                                             state.SkipWithError("the items did not all register");
                                             return;
                                         }
                                         listing(state, tray, observed, busListing);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(runs);

        RealTimeRatios reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        printTable(reporter, observed);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "velomar_bench_x11tray: %s\n", failure.what());
        return 1;
    }
    return 0;
}
