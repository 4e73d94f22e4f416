// The session's tray, measured against real components on a private session this
// program starts and stops itself (a dbus-daemon, Xvfb, the status-notifier-watcher of
// another project, and one client process serving the items), each figure beside its
// baseline in the same run:
// - listing/N: from the watcher's list to every row of the panel painted, Velomar's
//   way beside one blocking Get per property per item (see TrayListing), at 50 and 500
//   items; and the main thread's longest stretch away from its event loop meanwhile,
//   also with the model's files off, which tells the listing's own share from that of
//   the diagnostics the model writes at every refresh;
// - session-start: `velomar --show` on the session with 50 items registered, from exec
//   to the panel's first paint, and its resident memory then, beside Qt's stock widgets
//   showing the same panel with the same 50 items from static data (stock_start, reading
//   what a Velomar start showed), to its first paint; and beside a bare Qt window (see
//   TrayStart). The programs start in turn, run after run, after a first start of
//   Velomar that warms the caches; the ratios are of the medians.
// Times are wall-clock: the work is mostly waiting on other processes.

#include "EmptyWindowChild.h"
#include "JoinSession.h"
#include "MainThreadWatch.h"
#include "PrivateSession.h"
#include "RealTimeRatios.h"
#include "RegisteredItems.h"
#include "ShownContent.h"
#include "TrayListing.h"
#include "TrayStart.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace velomar {
namespace {

using namespace std::chrono_literals;

constexpr int sizes[] = {50, 500};
constexpr int startItems = 50;
constexpr int startRuns = 7;

// Velomar's way as the program runs it; the same with the model's files off, which
// leaves out the diagnostics report the model writes (and syncs to disk) at each refresh;
// and the naive way.
enum class Way { velomar, velomarWithoutFiles, naive };

// Fewer runs where one takes seconds.
int listingRuns(Way way, int size) {
    if (size < 100) return way == Way::naive ? 5 : 10;
    return way == Way::naive ? 3 : 5;
}

std::string listingName(Way way, int size) {
    const char* names[] = {"tray-listing/", "tray-listing-without-files/", "naive-listing/"};
    return names[static_cast<int>(way)] + std::to_string(size);
}

double milliseconds(std::chrono::nanoseconds duration) { return duration.count() / 1e6; }

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the runs showed beyond their times.
struct Observed {
    // Per benchmark name, each run's longest stretches away from the event loop.
    std::map<std::string, std::vector<MainThreadWatch::Stretch>> whole;
    std::map<std::string, std::vector<MainThreadWatch::Stretch>> arriving;
    std::map<std::string, std::vector<double>> resident;
    // Per start's name, each run's time to the first paint and the process's CPU time
    // until then, in milliseconds.
    std::map<std::string, std::vector<double>> painted;
    std::map<std::string, std::vector<double>> cpu;
    // Velomar's starts: until the list was painted with every item in, and the rows its
    // first paint had.
    std::vector<double> rows;
    std::vector<double> rowsAtPaint;
    // What the first Velomar start showed, for the stock one to show; its rows.
    std::filesystem::path shown;
    std::optional<ShownContent::Rows> shownRows;
};

// The worst of the runs, each figure on its own.
MainThreadWatch::Stretch worst(const std::vector<MainThreadWatch::Stretch>& runs) {
    MainThreadWatch::Stretch result;
    for (const auto& run : runs) {
        result.wall = std::max(result.wall, run.wall);
        result.held = std::max(result.held, run.held);
        result.cpu = std::max(result.cpu, run.cpu);
    }
    return result;
}

void listing(benchmark::State& state, TrayListing& tray, RegisteredItems& items, Observed& observed,
             Way way, int size) {
    if (!items.ensure(size)) {
        state.SkipWithError("the items did not all register");
        return;
    }
    const std::string name = listingName(way, size);
    for (auto _ : state) {
        const auto run =
            way == Way::naive ? tray.naive(size) : tray.velomar(size, way == Way::velomar);
        if (!run) {
            state.SkipWithError("the rows were not all painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(run->took).count());
        observed.whole[name].push_back(run->whole);
        observed.arriving[name].push_back(run->arriving);
    }
}

// The programs a start on the session is measured with.
enum class Starter { velomar, stock, bareWindow };

std::string startName(Starter starter) {
    const char* names[] = {"session-start/velomar", "session-start/stock", "session-start/bare"};
    return names[static_cast<int>(starter)];
}

struct Programs {
    std::filesystem::path self;
    std::filesystem::path stock;
};

std::optional<TrayStart::Start> startOnce(const test::PrivateSession& session,
                                          const Programs& programs, const Observed& observed,
                                          Starter starter) {
    switch (starter) {
        case Starter::velomar:
            return TrayStart::run(
                session, programs.self,
                {TrayStart::velomarOption, "--show", "--items=" + std::to_string(startItems)},
                true);
        case Starter::stock:
            return TrayStart::run(session, programs.stock, {observed.shown.string()}, false);
        case Starter::bareWindow:
            return TrayStart::run(session, programs.self, {TrayStart::bareOption}, false);
    }
    return std::nullopt;
}

void record(Observed& observed, Starter starter, const TrayStart::Start& started) {
    const std::string name = startName(starter);
    observed.resident[name].push_back(static_cast<double>(started.residentKilobytes));
    observed.painted[name].push_back(milliseconds(started.took));
    observed.cpu[name].push_back(milliseconds(started.cpu));
    if (started.rows) observed.rows.push_back(milliseconds(*started.rows));
    if (started.rowsAtPaint) observed.rowsAtPaint.push_back(*started.rowsAtPaint);
}

// Every program's start in turn, run after run, so that what else the machine does
// meanwhile weighs on each alike. A first start of Velomar before them, not counted, warms
// the caches every program reads (fonts, icon themes, Qt's plugins) and writes down what
// the stock program is to show. A program whose start did not paint is measured no more.
void measureStarts(const test::PrivateSession& session, RegisteredItems& items, Observed& observed,
                   const Programs& programs) {
    if (!items.ensure(startItems)) throw std::runtime_error("the items did not all register");
    const auto first = startOnce(session, programs, observed, Starter::velomar);
    if (!first || !first->shown) return;
    std::ofstream(observed.shown) << *first->shown;
    observed.shownRows = ShownContent::rowsIn(*first->shown);
    std::map<Starter, bool> failed;
    for (int run = 0; run < startRuns; ++run) {
        for (const Starter starter : {Starter::velomar, Starter::stock, Starter::bareWindow}) {
            if (failed[starter]) continue;
            if (const auto started = startOnce(session, programs, observed, starter)) {
                record(observed, starter, *started);
            } else {
                failed[starter] = true;
                observed.painted.erase(startName(starter));
            }
        }
    }
}

// The median start of `numerator` over that of `denominator`; 0 when either is missing.
double startRatio(Observed& observed, Starter numerator, Starter denominator) {
    const double bottom = median(observed.painted[startName(denominator)]);
    return bottom > 0 ? median(observed.painted[startName(numerator)]) / bottom : 0.0;
}

void printTable(const RealTimeRatios& reporter, Observed& observed) {
    std::printf("\n%-44s %10s %10s\n", "tray", "figure", "goal");
    for (const int size : sizes) {
        std::printf("%-44s %9.2fx %10s   (naive / Velomar, wall time)\n",
                    ("listing/" + std::to_string(size)).c_str(),
                    reporter.ratio(listingName(Way::naive, size), listingName(Way::velomar, size)),
                    size >= 500 ? ">= 5x" : "");
    }
    // Held: running or blocked in a call, the waits for a CPU that neighbours cause
    // left out; the wall-clock gap and the CPU time alone beside it.
    const auto stretch = [](const std::string& row, const MainThreadWatch::Stretch& longest,
                            const char* goal, const std::string& note) {
        std::printf("%-44s %7.1f ms %10s   (wall %.1f ms, CPU %.1f ms; %s)\n", row.c_str(),
                    milliseconds(longest.held), goal, milliseconds(longest.wall),
                    milliseconds(longest.cpu), note.c_str());
    };
    for (const int size : sizes) {
        const std::string name = listingName(Way::velomar, size);
        const std::string runs = std::to_string(observed.arriving[name].size()) + " runs";
        stretch("main-thread/" + name, worst(observed.arriving[name]),
                size >= 500 ? "<= 16 ms" : "", "worst of " + runs + ", items arriving");
        stretch("main-thread/" + name + "/all", worst(observed.whole[name]), "",
                "the panel's start included");
    }
    const std::string withoutFiles = listingName(Way::velomarWithoutFiles, sizes[1]);
    stretch("main-thread/" + withoutFiles, worst(observed.arriving[withoutFiles]), "",
            "items arriving, no diagnostics written");
    const std::string naive = listingName(Way::naive, sizes[1]);
    stretch("main-thread/" + naive, worst(observed.whole[naive]), "", "blocked throughout");
    const double velomar = median(observed.resident[startName(Starter::velomar)]);
    const double stock = median(observed.resident[startName(Starter::stock)]);
    const double bare = median(observed.resident[startName(Starter::bareWindow)]);
    const ShownContent::Rows shown = observed.shownRows.value_or(ShownContent::Rows{});
    char note[160];
    std::snprintf(note, sizeof note,
                  "(Velomar / Qt's stock widgets showing the same %d rows of %d items; Velomar's "
                  "first paint had %.0f)",
                  shown.listed, shown.items, median(observed.rowsAtPaint));
    // Starts: medians of runs taken in turn.
    std::printf("%-44s %9.2fx %10s   %s\n", "session-start/time",
                startRatio(observed, Starter::velomar, Starter::stock), "<= 1.25x", note);
    std::printf("%-44s %9.2fx %10s   (%.0f kB / %.0f kB)\n", "session-start/rss",
                stock > 0 ? velomar / stock : 0.0, "<= 1.25x", velomar, stock);
    const double cpuVelomar = median(observed.cpu[startName(Starter::velomar)]);
    const double cpuStock = median(observed.cpu[startName(Starter::stock)]);
    std::printf("%-44s %9.2fx %10s   (CPU time to the first paint: %.1f ms / %.1f ms)\n",
                "session-start/cpu", cpuStock > 0 ? cpuVelomar / cpuStock : 0.0, "", cpuVelomar,
                cpuStock);
    const double stockPainted = median(observed.painted[startName(Starter::stock)]);
    std::printf("%-44s %9.2fx %10s   (medians: Velomar's list with every item / the stock panel)\n",
                "session-start/time-rows",
                stockPainted > 0 ? median(observed.rows) / stockPainted : 0.0, "");
    std::printf("%-44s %9.2fx %10s   (Velomar / bare window, wall time)\n",
                "session-start/time-bare-window",
                startRatio(observed, Starter::velomar, Starter::bareWindow), "");
    std::printf("%-44s %9.2fx %10s   (%.0f kB / %.0f kB)\n", "session-start/rss-bare-window",
                bare > 0 ? velomar / bare : 0.0, "", velomar, bare);
    std::printf("%-44s %7.1f ms %10s   (median: the list painted with all %d items in)\n",
                "session-start/rows", median(observed.rows), "", startItems);
    // The machine is shared: the figures are read beside what else ran meanwhile.
    double load[3] = {};
    if (::getloadavg(load, 3) == 3)
        std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

}  // namespace
}  // namespace velomar

int main(int argc, char** argv) {
    using namespace velomar;
    if (argc > 1 && std::strcmp(argv[1], TrayStart::bareOption) == 0)
        return emptyWindowChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], TrayStart::velomarOption) == 0)
        return TrayStart::velomarChild(argc, argv);

    // This process lists offscreen; the measured starts draw on the session's X server.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Programs programs;
    programs.self = std::filesystem::canonical("/proc/self/exe");
    programs.stock = programs.self.parent_path() / "stock_start";

    try {
        test::PrivateSession session;
        joinSession(session);

        RegisteredItems items(session, VELOMAR_BUS_ITEM);
        TrayListing tray(argc, argv);
        Observed observed;
        observed.shown = session.root() / "shown.json";
        // The first panel and the first stock list of the process load fonts, icons and
        // styles; neither way's figures carry that.
        if (!items.ensure(sizes[0])) throw std::runtime_error("the items did not all register");
        if (!tray.velomar(sizes[0]))
            throw std::runtime_error("Velomar's warm-up listing did not show every item");
        if (!tray.naive(sizes[0]))
            throw std::runtime_error("the naive warm-up listing did not show every item");

        for (const int size : sizes) {
            for (const Way way : {Way::velomar, Way::velomarWithoutFiles, Way::naive}) {
                if (way == Way::velomarWithoutFiles && size != sizes[1]) continue;
                benchmark::RegisterBenchmark(listingName(way, size).c_str(),
                                             [&, way, size](benchmark::State& state) {
                                                 listing(state, tray, items, observed, way, size);
                                             })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(listingRuns(way, size));
            }
        }
        std::fprintf(stderr, "measuring starts...\n");
        measureStarts(session, items, observed, programs);
        for (const Starter starter : {Starter::velomar, Starter::stock, Starter::bareWindow}) {
            benchmark::RegisterBenchmark(
                startName(starter).c_str(),
                [&observed, starter](benchmark::State& state) {
                    const auto found = observed.painted.find(startName(starter));
                    if (found == observed.painted.end()) {
                        state.SkipWithError("the window was not painted");
                        return;
                    }
                    std::size_t next = 0;
                    for (auto _ : state)
                        state.SetIterationTime(found->second[next++ % found->second.size()] / 1e3);
                })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(startRuns);
        }

        RealTimeRatios reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        printTable(reporter, observed);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "velomar_bench_tray: %s\n", failure.what());
        return 1;
    }
    return 0;
}
