#include "TrayStart.h"

#include "FirstPaint.h"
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
constexpr std::string_view rowsOption = "--rows=";

// The value of the line that starts with `label` in `output`, words after the label.
std::optional<std::vector<long long>> reported(const std::string& output, const std::string& label) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(label + " ", 0) != 0) continue;
        std::istringstream words(line.substr(label.size()));
        std::vector<long long> values;
        long long value = 0;
        while (words >> value) values.push_back(value);
        return values;
    }
    return std::nullopt;
}

std::chrono::nanoseconds since(const std::chrono::steady_clock::time_point& begin, long long at) {
    return std::chrono::nanoseconds(at) - begin.time_since_epoch();
}

}  // namespace

int velomarChild(int argc, char** argv) {
    int rows = 0;
    for (int index = 1; index < argc; ++index) {
        if (std::strncmp(argv[index], rowsOption.data(), rowsOption.size()) == 0)
            rows = std::atoi(argv[index] + rowsOption.size());
    }
    std::unique_ptr<FirstPaint> panelPainted;
    std::unique_ptr<FirstPaint> rowsPainted;
    VelomarApp::Hooks hooks;
    hooks.launched = [&](AppDelegate&, QtMainScheduler&, PopoverWindow& popover) {
        // The panel covers the popover window whole, which then paints nothing itself.
        QWidget* panel = popover.content();
        panelPainted = std::make_unique<FirstPaint>(panel != nullptr ? *panel : popover,
                                                    [] { reportPaint(); });
        auto* list = popover.findChild<QAbstractItemView*>(QStringLiteral("itemList"));
        if (rows > 0 && list != nullptr) {
            rowsPainted = std::make_unique<FirstPaint>(
                *list->viewport(), [] { reportPaint("rows"); },
                [list, rows] { return list->model()->rowCount() == rows; });
        }
    };
    return VelomarApp::main(argc, argv, hooks);
}

std::optional<Start> run(const test::PrivateSession& session, const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, bool rows) {
    static int serial = 0;
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto begin = std::chrono::steady_clock::now();
    test::ChildProcess child(argv, session.environment(),
                             session.root() / ("start-" + std::to_string(++serial) + ".log"));
    std::optional<std::vector<long long>> paint;
    std::optional<std::vector<long long>> listed;
    test::waitUntil(
        [&] {
            const std::string output = child.output();
            paint = reported(output, "paint");
            if (rows) listed = reported(output, "rows");
            return (paint && (!rows || listed)) || child.exited();
        },
        reportLimit);
    // Ended as a logout ends it, so that it gives its names on the bus back.
    child.signal(SIGTERM);
    test::waitUntil([&] { return child.exited(); }, endLimit);
    if (!paint || paint->size() < 2) return std::nullopt;
    Start start{since(begin, (*paint)[1]), static_cast<long>((*paint)[0]), std::nullopt};
    if (listed && listed->size() >= 2) start.rows = since(begin, (*listed)[1]);
    return start;
}

}  // namespace velomar::TrayStart
