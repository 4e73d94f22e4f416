// The running application, measured as a user meets it, each against a baseline in
// the same run:
// - start: `velomar --show` from exec to the panel's first paint, and its resident
//   memory then, beside a bare Qt Widgets program showing one window of the panel's
//   size on the same platform plugin;
// - hide/panel: a hide from the open panel until the panel is shown again, in real
//   time, beside a plain sleep of its mandated waits (those of the move, then the delay
//   before showing the panel again);
// - idle: wake-ups of the application's own main-thread timer over 10 s with the
//   panel closed (goal 0) and open (goal 10: the one-second permission poll).
//
// The program runs itself as the measured children (`--child=…`), so the
// application in them is exactly VelomarApp, with a first-paint report added.

#include "MandatedWaits.h"
#include "RealTimeRatios.h"
#include "RoomyDesktop.h"
#include "app/AppDelegate.h"
#include "app/qt/PopoverWindow.h"
#include "model/PanelSize.h"
#include "platform/qt/QtMainScheduler.h"
#include "program/VelomarApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace velomar {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* startBareName = "start/bare";
constexpr const char* startVelomarName = "start/velomar";
constexpr const char* hideName = "hide/panel";
constexpr std::chrono::milliseconds mandatedHideWaits =
    mandatedMoveWait + std::chrono::duration_cast<std::chrono::milliseconds>(AppDelegate::reshowDelay);
const std::string sleepName = sleepBaselineName(mandatedHideWaits);
constexpr auto idleWindow = 10s;
constexpr int startRuns = 7;
constexpr int hideRuns = 8;

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Reports "paint <resident kB>" once the watched window has painted for the first time.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QWidget& window) : window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            // Right after this paint event has been handled.
            QTimer::singleShot(0, [] { report("paint " + std::to_string(residentKilobytes())); });
        }
        return false;
    }

private:
    QWidget& window_;
    bool reported_ = false;
};

int bareChild(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(static_cast<int>(panelSize.width), static_cast<int>(panelSize.height));
    FirstPaint watch(window);
    window.show();
    return QApplication::exec();
}

int velomarChild(int argc, char** argv) {
    std::unique_ptr<FirstPaint> watch;
    VelomarApp::Hooks hooks;
    hooks.launched = [&watch](AppDelegate&, QtMainScheduler&, PopoverWindow& popover) {
        // The panel covers the popover window whole, which then paints nothing itself.
        QWidget* panel = popover.content();
        watch = std::make_unique<FirstPaint>(panel != nullptr ? *panel : popover);
    };
    return VelomarApp::main(argc, argv, hooks);
}

// Idle wake-ups, then hides and shows from the open panel; one line per figure.
class Measurement final : public QObject {
public:
    Measurement(AppDelegate& delegate, QtMainScheduler& main, PopoverWindow& popover)
        : delegate_(delegate), main_(main), popover_(popover) {
        popover.installEventFilter(this);
        after(500ms, [this] { idle("idle-closed", [this] { openPanel(); }); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && shown_) {
            auto done = std::move(shown_);
            shown_ = nullptr;
            done();
        }
        return false;
    }

private:
    void after(std::chrono::milliseconds delay, std::function<void()> step) {
        QTimer::singleShot(delay, this, std::move(step));
    }

    void idle(const char* name, std::function<void()> next) {
        const std::uint64_t before = main_.wakeUps();
        after(std::chrono::duration_cast<std::chrono::milliseconds>(idleWindow),
              [this, name, before, next] {
                  report(std::string(name) + " " + std::to_string(main_.wakeUps() - before));
                  next();
              });
    }

    void openPanel() {
        delegate_.toggle();
        // Let the first scan finish before counting.
        after(1500ms, [this] { idle("idle-open", [this] { move(0); }); });
    }

    // Even runs hide the clock's icon, odd ones show it again; the first pair only
    // warms up (it creates the separator).
    void move(int run) {
        if (run >= 2 * hideRuns + 2) {
            QCoreApplication::exit(0);
            return;
        }
        MenuModel& model = *delegate_.model();
        const MenuBarItem* clock = nullptr;
        for (const MenuBarItem& item : model.items()) {
            if (item.record.title == "Clock") clock = &item;
        }
        if (clock == nullptr || model.scanning() || model.movingID() || !popover_.isShown()) {
            after(20ms, [this, run] { move(run); });
            return;
        }
        const MenuBarItem item = *clock;
        const auto begin = Clock::now();
        shown_ = [this, run, begin] {
            const auto took =
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - begin);
            if (run >= 2) {
                report(std::string(run % 2 == 0 ? "hide " : "show ") +
                       std::to_string(took.count()) + " " +
                       (delegate_.model()->error() ? "failed" : "confirmed"));
            }
            after(100ms, [this, run] { move(run + 1); });
        };
        model.toggleVisibility(item);
    }

    AppDelegate& delegate_;
    QtMainScheduler& main_;
    PopoverWindow& popover_;
    std::function<void()> shown_;
};

int measureChild(int argc, char** argv) {
    std::unique_ptr<Measurement> measurement;
    VelomarApp::Hooks hooks;
    hooks.launched = [&measurement](AppDelegate& delegate, QtMainScheduler& main,
                                    PopoverWindow& popover) {
        measurement = std::make_unique<Measurement>(delegate, main, popover);
    };
    return VelomarApp::main(argc, argv, hooks);
}

// --- The parent side ----------------------------------------------------------------

std::string self;

// A child of this program with its standard output on a pipe.
class Child {
public:
    explicit Child(std::vector<std::string> arguments) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // The platform plugin's notes about raising and grabbing are not ours to show.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        arguments.insert(arguments.begin(), self);
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }

    // The next line, or absent at its end or after `timeout`.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        while (true) {
            if (auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd descriptor{out_, POLLIN, 0};
            if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[512];
            const ssize_t read = ::read(out_, chunk, sizeof chunk);
            if (read <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(read));
        }
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

std::vector<long> bareRss;
std::vector<long> velomarRss;

void timedStart(benchmark::State& state, const std::vector<std::string>& arguments,
                std::vector<long>& rss) {
    for (auto _ : state) {
        const auto begin = Clock::now();
        Child child(arguments);
        std::optional<std::string> line = child.readLine(20s);
        const auto took = Clock::now() - begin;
        if (!line || line->rfind("paint ", 0) != 0) {
            state.SkipWithError("the window was not painted");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        rss.push_back(std::strtol(line->c_str() + 6, nullptr, 10));
    }
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Measured {
    std::optional<long> idleClosed;
    std::optional<long> idleOpen;
    std::vector<double> hides;  // seconds
    std::vector<double> shows;
    int failedMoves = 0;
};

Measured measure(const std::filesystem::path& folder) {
    const auto desktop = folder / "desktop.json";
    std::ofstream(desktop) << roomyDesktop;
    ::setenv("VELOMAR_DESKTOP", desktop.c_str(), 1);
    Measured result;
    Child child({"--child=measure"});
    while (auto line = child.readLine(120s)) {
        std::istringstream fields(*line);
        std::string name;
        double value = 0;
        std::string outcome;
        fields >> name >> value >> outcome;
        if (name == "idle-closed") result.idleClosed = static_cast<long>(value);
        if (name == "idle-open") result.idleOpen = static_cast<long>(value);
        if (outcome == "failed") ++result.failedMoves;
        if (name == "hide") result.hides.push_back(value / 1e9);
        if (name == "show") result.shows.push_back(value / 1e9);
    }
    ::unsetenv("VELOMAR_DESKTOP");
    return result;
}

void replay(benchmark::State& state, const std::vector<double>& seconds) {
    std::size_t next = 0;
    for (auto _ : state) state.SetIterationTime(seconds[next++ % seconds.size()]);
}

double medianOf(const std::vector<long>& values) {
    return median(std::vector<double>(values.begin(), values.end()));
}

}  // namespace
}  // namespace velomar

int main(int argc, char** argv) {
    using namespace velomar;
    if (argc > 1 && std::strcmp(argv[1], "--child=bare") == 0) return bareChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child=velomar") == 0) return velomarChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child=measure") == 0) return measureChild(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    self = std::filesystem::canonical("/proc/self/exe").string();

    // Every child on the same platform plugin, with its folders of its own.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("velomar-app-bench-" + std::to_string(::getpid()));
    for (const char* name : {"run", "data", "config"}) {
        std::filesystem::create_directories(folder / name);
    }
    std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::unsetenv("VELOMAR_DESKTOP");

    std::fprintf(stderr, "measuring idle wake-ups and hides (about 40 s)...\n");
    const Measured measured = measure(folder);

    benchmark::RegisterBenchmark(
        startBareName,
        [](benchmark::State& state) { timedStart(state, {"--child=bare"}, bareRss); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(startRuns);
    benchmark::RegisterBenchmark(startVelomarName,
                                 [](benchmark::State& state) {
                                     timedStart(state, {"--child=velomar", "--show"}, velomarRss);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(startRuns);
    benchmark::RegisterBenchmark(sleepName.c_str(),
                                 [](benchmark::State& state) {
                                     for (auto _ : state)
                                         std::this_thread::sleep_for(mandatedHideWaits);
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    if (!measured.hides.empty()) {
        benchmark::RegisterBenchmark(
            hideName, [&measured](benchmark::State& state) { replay(state, measured.hides); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(static_cast<benchmark::IterationCount>(measured.hides.size()));
    }

    RealTimeRatios reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    const double rssBare = medianOf(bareRss);
    const double rssVelomar = medianOf(velomarRss);
    std::printf("\n%-16s %12s %8s\n", "app", "ratio", "goal");
    std::printf("%-16s %11.2fx %8s\n", "start/time",
                reporter.ratio(startVelomarName, startBareName), "<= 1.5x");
    std::printf("%-16s %11.2fx %8s   (%.0f kB / %.0f kB)\n", "start/rss",
                rssBare > 0 ? rssVelomar / rssBare : 0.0, "<= 1.5x", rssVelomar, rssBare);
    std::printf("%-16s %11.2fx %8s   (median show %.1f ms, %d failed moves)\n", "hide/panel",
                reporter.ratio(hideName, sleepName), "<= 1.5x", median(measured.shows) * 1e3,
                measured.failedMoves);
    std::printf("%-16s %12ld %8s   (wake-ups in 10 s)\n", "idle/closed",
                measured.idleClosed.value_or(-1), "0");
    std::printf("%-16s %12ld %8s   (wake-ups in 10 s)\n", "idle/open",
                measured.idleOpen.value_or(-1), "10");
    return 0;
}
