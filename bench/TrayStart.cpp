/*
 * Measures a program's start from outside, and holds the child side that prints the measurements.
 * The child hooks into the application's launch and prints labelled lines at the first paint and,
 * if asked, once all rows are painted. The parent starts a program, rereads its output until the
 * expected lines are whole or it exits, then ends it and turns the numbers into a Start. The two
 * sides share only those lines and the steady clock, so labels and number order must match on
 * both.
 */
#include "TrayStart.h"

#include "AllItemsPainted.h"
#include "FirstPaint.h"
#include "ShownContent.h"
#include "app/AppDelegate.h"
#include "app/qt/PopoverWindow.h"
#include "program/VelomarApp.h"

#include <QAbstractItemView>
#include <QWidget>

#include <signal.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace velomar::TrayStart {

namespace {

using namespace std::chrono_literals;

constexpr auto reportLimit = 20s;
constexpr auto endLimit = 10s;
constexpr std::string_view itemsOption = "--items=";

// What follows `label` on the first whole line of `output` that starts with it.
std::optional<std::string> line(const std::string& output, const std::string& label) {
    // The space keeps one label from matching a longer one: "paint" finds "paint 5 6 7" but not
    // "paint-rows 12".
    const std::string start = label + " ";
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = output.find('\n', at);
        if (end == std::string::npos) break;  // a line still being written
        if (output.compare(at, start.size(), start) == 0)
            return output.substr(at + start.size(), end - at - start.size());
        at = end + 1;
    }
    return std::nullopt;
}

// The numbers of the line that starts with `label` in `output`.
std::optional<std::vector<long long>> reported(const std::string& output, const std::string& label) {
    const std::optional<std::string> found = line(output, label);
    if (!found) return std::nullopt;
    std::istringstream words(*found);
    // Reading stops at the first word that isn't a number, so "12 x 5" gives only 12. A line
    // without numbers gives an empty vector, not nullopt, which is why callers check the size.
    std::vector<long long> values;
    long long value = 0;
    while (words >> value) values.push_back(value);
    return values;
}

// Takes `at` as nanoseconds since the steady clock's epoch, which on Linux processes share. With
// begin at 1,000,000,000 and `at` at 1,250,000,000 the result is 250 ms.
std::chrono::nanoseconds since(const std::chrono::steady_clock::time_point& begin, long long at) {
    return std::chrono::nanoseconds(at) - begin.time_since_epoch();
}

}  // namespace

int velomarChild(int argc, char** argv) {
    int items = 0;
    for (int index = 1; index < argc; ++index) {
        // "--items=50" gives 50. Text that is no number gives 0, which turns the rows report off.
        if (std::strncmp(argv[index], itemsOption.data(), itemsOption.size()) == 0)
            items = std::atoi(argv[index] + itemsOption.size());
    }
    // Held here rather than in the hook, so that the observers last after the hook returns, while
    // the application runs.
    std::unique_ptr<FirstPaint> panelPainted;
    std::unique_ptr<AllItemsPainted> rowsPainted;
    VelomarApp::Hooks hooks;
    hooks.launched = [&](AppDelegate& delegate, QtMainScheduler&, PopoverWindow& popover) {
        auto* list = popover.findChild<QAbstractItemView*>(QStringLiteral("itemList"));
        // The panel covers the popover window whole, which then paints nothing itself.
        QWidget* panel = popover.content();
        panelPainted = std::make_unique<FirstPaint>(panel != nullptr ? *panel : popover, [list] {
            reportPaint();
            std::printf("paint-rows %d\n", list != nullptr ? list->model()->rowCount() : 0);
            // Output to a file or pipe is buffered in blocks, and the parent reads it while this
            // process still runs.
            std::fflush(stdout);
        });
        MenuModel* model = delegate.model();
        if (items > 0 && list != nullptr && model != nullptr) {
            rowsPainted =
                std::make_unique<AllItemsPainted>(*model, *list, items, [&popover, model] {
                    reportPaint("rows");
                    ShownContent::report(popover, *model);
                });
        }
    };
    return VelomarApp::main(argc, argv, hooks);
}

std::optional<Start> run(const test::PrivateSession& session, const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, bool rows) {
    // Gives every start in this process its own log name, start-1.log, then start-2.log.
    static int serial = 0;
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Taken before the child is created, so creating the process counts towards the start.
    const auto begin = std::chrono::steady_clock::now();
    test::ChildProcess child(argv, session.environment(),
                             session.root() / ("start-" + std::to_string(++serial) + ".log"));
    std::optional<std::vector<long long>> paint;
    std::optional<std::vector<long long>> listed;
    std::optional<std::string> shown;
    std::string output;
    test::waitUntil(
        [&] {
            output = child.output();
            paint = reported(output, "paint");
            if (rows) {
                listed = reported(output, "rows");
                shown = line(output, ShownContent::label);
            }
            // Without `rows` the paint line is enough; with it all three lines are needed. A child
            // that exits ends the wait early instead of using up the limit.
            return (paint && (!rows || (listed && shown))) || child.exited();
        },
        reportLimit);
    // Ended as a logout ends it, so that it gives its names on the bus back.
    child.signal(SIGTERM);
    test::waitUntil([&] { return child.exited(); }, endLimit);
    // The paint line carries resident kilobytes, the steady-clock time of the paint and CPU
    // nanoseconds, in that order. Fewer than three numbers count as no report.
    if (!paint || paint->size() < 3) return std::nullopt;
    Start start;
    start.took = since(begin, (*paint)[1]);
    start.residentKilobytes = static_cast<long>((*paint)[0]);
    start.cpu = std::chrono::nanoseconds((*paint)[2]);
    if (listed && listed->size() >= 2) start.rows = since(begin, (*listed)[1]);
    // Stays empty when the last output read has no such line.
    if (const auto atPaint = reported(output, "paint-rows"); atPaint && !atPaint->empty())
        start.rowsAtPaint = static_cast<int>(atPaint->front());
    start.shown = std::move(shown);
    return start;
}

}  // namespace velomar::TrayStart
