// The running application, measured as a user meets it, each against a baseline in
// the same run:
// - start: `velomar --show` from exec to the panel's first paint, and its resident
//   memory then, beside Qt's stock widgets showing the same (StockStart: a window of the
//   desktop window's size with the same wallpaper, menu bar texts, themed icons and mark,
//   and a popup of the panel's size with the same texts, symbols and rows), to the first
//   paint of both its windows. Also, as rows of their own, beside a bare Qt Widgets
//   program that draws the same pixels but no text nor icon (a window of the desktop
//   window's size painting the same wallpaper, and a popup of the panel's size over it,
//   to the popup's first paint), and beside one showing one empty window of the panel's
//   size. The programs start in turn, run after run, after a first start of Velomar that
//   warms the caches; the ratios are of the medians;
// - hide/panel: a hide from the open panel until the panel is shown again, in real
//   time, beside a plain sleep of its mandated waits (the move's and the delay
//   before showing again);
// - idle: wake-ups of the application's own main-thread timer over 10 s with the
//   panel closed (goal 0) and open (goal 10: the one-second permission poll);
// - main thread: the longest stretch the main thread spends without returning to
//   its event loop during start, a rescan of 5,000 items, typing at 5,000 items and
//   a hide from the panel (goal: one frame, 16 ms).
//
// The program runs itself as the measured children (`--child=…`), so the
// application in them is exactly VelomarApp, with a first-paint report added; the stock
// baseline is a program of its own (stock_start, beside this one) that shows what the
// Velomar children reported they showed.

#include "EmptyWindowChild.h"
#include "FirstPaint.h"
#include "MainThreadWatch.h"
#include "MandatedWaits.h"
#include "ManyApplications.h"
#include "RealTimeRatios.h"
#include "RoomyDesktop.h"
#include "ShownContent.h"
#include "app/AppDelegate.h"
#include "app/qt/PopoverWindow.h"
#include "platform/qt/QtMainScheduler.h"
#include "program/VelomarApp.h"
#include "simulator/window/DesktopView.h"
#include "simulator/window/DesktopWindow.h"
#include "views/MenuView.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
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
#include <map>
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

constexpr const char* startEmptyName = "start/empty-window";
constexpr const char* startBareName = "start/bare";
constexpr const char* startStockName = "start/stock";
constexpr const char* startVelomarName = "start/velomar";
constexpr const char* hideName = "hide/panel";
constexpr std::chrono::milliseconds mandatedHideWaits =
    mandatedMoveWait +
    std::chrono::duration_cast<std::chrono::milliseconds>(AppDelegate::reshowDelay);
const std::string sleepName = sleepBaselineName(mandatedHideWaits);
constexpr auto idleWindow = 10s;
constexpr int startRuns = 7;
constexpr int hideRuns = 8;
constexpr int largeItemCount = 5000;
constexpr int largeRuns = 6;
// After a measured action, how long its consequences (a scan applied, a repaint) are
// still watched.
constexpr auto settleWindow = 300ms;
constexpr auto frame = 16ms;

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

double milliseconds(std::chrono::nanoseconds duration) { return double(duration.count()) / 1e6; }

// "<name> <wall ms> <cpu ms>"
void reportStretch(const std::string& name, MainThreadWatch::Stretch stretch) {
    char line[160];
    std::snprintf(line, sizeof line, "%s %.3f %.3f", name.c_str(), milliseconds(stretch.wall),
                  milliseconds(stretch.cpu));
    report(line);
}

// The desktop window's wallpaper and nothing else.
class Wallpaper final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRectF area = rect();
        painter.fillRect(area, sim::DesktopView::wallpaper(area, 0));
    }
};

// The same pixels as Velomar's start, drawn by Qt alone: argv[2] is "<width>x<height>"
// of the desktop window.
int bareChild(int argc, char** argv) {
    QApplication application(argc, argv);
    int width = 0, height = 0;
    if (argc < 3 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2) return 1;
    Wallpaper desktop;
    desktop.resize(width, height);
    desktop.show();
    QWidget popup(nullptr, Qt::Popup);
    popup.setFixedSize(MenuView::panelWidth, MenuView::panelHeight);
    popup.move(desktop.geometry().topRight() - QPoint(MenuView::panelWidth, 0));
    FirstPaint watch(popup, [] { reportPaint(); });
    popup.show();
    return QApplication::exec();
}

// Reports the first paint and how many rows the list had then; then, once the first scan
// has been applied and shown, the desktop window's size, what the program shows (for the
// stock baseline to show the same) and the longest main-thread stretch from Qt's start.
class StartReport final : public QObject {
public:
    StartReport(MainThreadWatch& watch, AppDelegate& delegate, PopoverWindow& popover)
        : watch_(watch), delegate_(delegate), popover_(popover) {
        // The panel covers the popover window whole, which then paints nothing itself.
        QWidget* panel = popover.content();
        paint_ = std::make_unique<FirstPaint>(panel != nullptr ? *panel : popover, [this] {
            reportPaint();
            const auto* list = popover_.findChild<QAbstractItemView*>("itemList");
            report("paint-rows " + std::to_string(list != nullptr ? list->model()->rowCount() : 0));
            painted_ = true;
        });
        poll_.start(5, this);
    }

protected:
    void timerEvent(QTimerEvent*) override {
        const MenuModel* model = delegate_.model();
        if (!painted_ || model == nullptr || model->scanning() || model->items().empty()) return;
        poll_.stop();
        QTimer::singleShot(settleWindow, this, [this] {
            // Read first: writing down what is shown holds the main thread too, and is ours.
            const MainThreadWatch::Stretch longest = watch_.longest();
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* desktop = qobject_cast<sim::DesktopWindow*>(window)) {
                    report("desktop " + std::to_string(desktop->width()) + "x" +
                           std::to_string(desktop->height()));
                }
            }
            ShownContent::report(popover_, *delegate_.model());
            reportStretch("main-start", longest);
        });
    }

private:
    MainThreadWatch& watch_;
    AppDelegate& delegate_;
    PopoverWindow& popover_;
    std::unique_ptr<FirstPaint> paint_;
    QBasicTimer poll_;
    bool painted_ = false;
};

int velomarChild(int argc, char** argv) {
    std::unique_ptr<MainThreadWatch> watch;
    std::unique_ptr<StartReport> start;
    VelomarApp::Hooks hooks;
    hooks.started = [&watch] { watch = std::make_unique<MainThreadWatch>(); };
    hooks.launched = [&](AppDelegate& delegate, QtMainScheduler&, PopoverWindow& popover) {
        start = std::make_unique<StartReport>(*watch, delegate, popover);
    };
    return VelomarApp::main(argc, argv, hooks);
}

// A step that waits for a condition, polled on the event loop.
void when(QObject* context, std::function<bool()> ready, std::function<void()> then) {
    if (ready()) {
        then();
        return;
    }
    QTimer::singleShot(10ms, context,
                       [context, ready = std::move(ready), then = std::move(then)]() mutable {
                           when(context, std::move(ready), std::move(then));
                       });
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
        watch_ = std::make_unique<MainThreadWatch>();
        shown_ = [this, run, begin] {
            const auto took =
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - begin);
            // The rescan that follows the move is part of the hide.
            after(std::chrono::duration_cast<std::chrono::milliseconds>(settleWindow),
                  [this, run, took] {
                      if (run >= 2) {
                          report(std::string(run % 2 == 0 ? "hide " : "show ") +
                                 std::to_string(took.count()) + " " +
                                 (delegate_.model()->error() ? "failed" : "confirmed"));
                          if (run % 2 == 0) reportStretch("main-hide", watch_->longest());
                      }
                      watch_.reset();
                      move(run + 1);
                  });
        };
        model.toggleVisibility(item);
    }

    AppDelegate& delegate_;
    QtMainScheduler& main_;
    PopoverWindow& popover_;
    std::function<void()> shown_;
    std::unique_ptr<MainThreadWatch> watch_;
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

// With thousands of items: rescans from the open panel, then keystrokes in its search
// field, each watched until its consequences have been shown.
class LargeMeasurement final : public QObject {
public:
    LargeMeasurement(AppDelegate& delegate, PopoverWindow& popover)
        : delegate_(delegate), popover_(popover) {
        delegate_.toggle();
        when(
            this, [this] { return ready(); }, [this] { rescan(0); });
    }

private:
    bool ready() const {
        const MenuModel* model = delegate_.model();
        return model != nullptr && popover_.isShown() && !model->scanning() &&
               !model->items().empty();
    }

    void rescan(int run) {
        if (run == largeRuns) {
            type(0);
            return;
        }
        watch_.restart();
        delegate_.model()->refresh();
        when(
            this, [this] { return ready(); },
            [this, run] {
                QTimer::singleShot(settleWindow, this, [this, run] {
                    reportStretch("main-rescan", watch_.longest());
                    rescan(run + 1);
                });
            });
    }

    // A digit that narrows the list, then the backspace that widens it again, as the
    // event loop delivers typing.
    void type(int run) {
        if (run == 2 * largeRuns) {
            QCoreApplication::exit(0);
            return;
        }
        auto* field = popover_.findChild<QLineEdit*>("searchField");
        if (field == nullptr) {
            QCoreApplication::exit(1);
            return;
        }
        const bool erase = run % 2 == 1;
        const int key = erase ? Qt::Key_Backspace : Qt::Key_1;
        const QString text = erase ? QString() : QStringLiteral("1");
        watch_.restart();
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, key, {}, text));
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, key, {}, text));
        QTimer::singleShot(settleWindow, this, [this, run] {
            reportStretch("main-keystroke", watch_.longest());
            type(run + 1);
        });
    }

    AppDelegate& delegate_;
    PopoverWindow& popover_;
    MainThreadWatch watch_;
};

int largeChild(int argc, char** argv) {
    std::unique_ptr<LargeMeasurement> measurement;
    VelomarApp::Hooks hooks;
    hooks.launched = [&measurement](AppDelegate& delegate, QtMainScheduler&,
                                    PopoverWindow& popover) {
        measurement = std::make_unique<LargeMeasurement>(delegate, popover);
    };
    return VelomarApp::main(argc, argv, hooks);
}

// --- The parent side ----------------------------------------------------------------

std::string self;

// A child (of this program unless another is named) with its standard output on a pipe.
class Child {
public:
    explicit Child(std::vector<std::string> arguments, const std::string& program = self) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // The platform plugin's notes about raising and grabbing are not ours to show.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        arguments.insert(arguments.begin(), program);
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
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

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The longest main-thread stretches of each phase, one per run, wall and CPU.
struct Stretches {
    std::vector<double> wall;  // milliseconds
    std::vector<double> cpu;

    void add(std::istringstream& fields) {
        double w = 0, c = 0;
        fields >> w >> c;
        wall.push_back(w);
        cpu.push_back(c);
    }
};

std::map<std::string, std::vector<long>> rss;
// Per start's name, each run's CPU time (the whole process's) to its first paint, seconds.
std::map<std::string, std::vector<double>> startCpu;
std::map<std::string, Stretches> stretches;
std::string desktopSize;
// The stock baseline (stock_start, beside this program) and the file it reads: what the
// last Velomar start showed.
std::string stockProgram;
std::filesystem::path shownFile;
std::optional<ShownContent::Rows> shownRows;
// How many rows the panel's list had at its first paint, per Velomar start.
std::vector<double> rowsAtPaint;

// Starts the child until it has painted: the seconds that took, absent when it did not
// paint within 20 s. The velomar child then also reports its rows at that paint, its
// desktop window's size, what it shows and its main thread's longest stretch.
std::optional<double> startOnce(const char* name, const std::vector<std::string>& arguments,
                                const std::string& program = self) {
    const auto begin = Clock::now();
    Child child(arguments, program);
    std::optional<std::string> line = child.readLine(20s);
    const auto took = Clock::now() - begin;
    if (!line || line->rfind("paint ", 0) != 0) return std::nullopt;
    std::istringstream paint(line->substr(6));
    long kilobytes = 0;
    long long at = 0, cpu = 0;
    paint >> kilobytes >> at >> cpu;
    rss[name].push_back(kilobytes);
    startCpu[name].push_back(static_cast<double>(cpu) / 1e9);
    if (std::string(name) != startVelomarName) return std::chrono::duration<double>(took).count();
    while (auto more = child.readLine(20s)) {
        std::istringstream fields(*more);
        std::string kind;
        fields >> kind;
        if (kind == "paint-rows") {
            double rows = 0;
            fields >> rows;
            rowsAtPaint.push_back(rows);
        }
        if (kind == "desktop") fields >> desktopSize;
        if (kind == ShownContent::label) {
            const std::string shown = more->substr(kind.size() + 1);
            std::ofstream(shownFile) << shown;
            shownRows = ShownContent::rowsIn(shown);
        }
        if (kind == "main-start") {
            stretches["start"].add(fields);
            break;
        }
    }
    return std::chrono::duration<double>(took).count();
}

// Per start's name, the seconds each run took to its first paint; none after a start that
// did not paint.
std::map<std::string, std::vector<double>> startSeconds;

// Every program's start in turn, run after run, so that what else the machine does
// meanwhile weighs on each alike. A first start of Velomar before them, not counted, warms
// the caches every program reads (fonts, icon themes, Qt's plugins) and says what the
// stock program is to show and how large the bare one draws.
void measureStarts() {
    const std::vector<std::string> velomar{"--child=velomar", "--show"};
    if (!startOnce(startVelomarName, velomar) || !shownRows || desktopSize.empty()) return;
    rss.clear();
    startCpu.clear();
    stretches.erase("start");
    rowsAtPaint.clear();
    struct Start {
        const char* name;
        std::vector<std::string> arguments;
        std::string program;
    };
    const Start starts[] = {{startVelomarName, velomar, self},
                            {startStockName, {shownFile.string()}, stockProgram},
                            {startBareName, {"--child=bare", desktopSize}, self},
                            {startEmptyName, {"--child=empty"}, self}};
    std::map<std::string, bool> failed;
    for (int run = 0; run < startRuns; ++run) {
        for (const Start& start : starts) {
            if (failed[start.name]) continue;
            if (const auto seconds = startOnce(start.name, start.arguments, start.program)) {
                startSeconds[start.name].push_back(*seconds);
            } else {
                failed[start.name] = true;
                startSeconds.erase(start.name);
            }
        }
    }
}

struct Measured {
    std::optional<long> idleClosed;
    std::optional<long> idleOpen;
    std::vector<double> hides;  // seconds
    std::vector<double> shows;
    int failedMoves = 0;
};

void readStretches(Child& child, std::chrono::seconds timeout,
                   const std::function<void(const std::string&, std::istringstream&)>& other) {
    while (auto line = child.readLine(timeout)) {
        std::istringstream fields(*line);
        std::string name;
        fields >> name;
        if (name.rfind("main-", 0) == 0) {
            stretches[name.substr(5)].add(fields);
        } else if (other) {
            other(name, fields);
        }
    }
}

Measured measure(const std::filesystem::path& folder) {
    const auto desktop = folder / "desktop.json";
    std::ofstream(desktop) << roomyDesktop;
    ::setenv("VELOMAR_DESKTOP", desktop.c_str(), 1);
    Measured result;
    Child child({"--child=measure"});
    readStretches(child, 120s, [&](const std::string& name, std::istringstream& fields) {
        double value = 0;
        std::string outcome;
        fields >> value >> outcome;
        if (name == "idle-closed") result.idleClosed = static_cast<long>(value);
        if (name == "idle-open") result.idleOpen = static_cast<long>(value);
        if (outcome == "failed") ++result.failedMoves;
        if (name == "hide") result.hides.push_back(value / 1e9);
        if (name == "show") result.shows.push_back(value / 1e9);
    });
    ::unsetenv("VELOMAR_DESKTOP");
    return result;
}

void measureLarge(const std::filesystem::path& folder) {
    const auto desktop = folder / "large-desktop.json";
    std::ofstream(desktop) << manyApplications(largeItemCount);
    ::setenv("VELOMAR_DESKTOP", desktop.c_str(), 1);
    Child child({"--child=large"});
    readStretches(child, 120s, nullptr);
    ::unsetenv("VELOMAR_DESKTOP");
}

void replay(benchmark::State& state, const std::vector<double>& seconds) {
    std::size_t next = 0;
    for (auto _ : state) state.SetIterationTime(seconds[next++ % seconds.size()]);
}

double medianOf(const std::vector<long>& values) {
    return median(std::vector<double>(values.begin(), values.end()));
}

// The median start of `numerator` over that of `denominator`; 0 when either is missing.
double startRatio(const char* numerator, const char* denominator) {
    const double bottom = median(startSeconds[denominator]);
    return bottom > 0 ? median(startSeconds[numerator]) / bottom : 0.0;
}

void printRatio(const char* row, double ratio, const char* goal, const std::string& note = {}) {
    std::printf("%-28s %8.2fx %9s   %s\n", row, ratio, goal, note.c_str());
}

}  // namespace
}  // namespace velomar

int main(int argc, char** argv) {
    using namespace velomar;
    if (argc > 1 && std::strcmp(argv[1], "--child=empty") == 0) return emptyWindowChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child=bare") == 0) return bareChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child=velomar") == 0) return velomarChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child=measure") == 0) return measureChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child=large") == 0) return largeChild(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    self = std::filesystem::canonical("/proc/self/exe").string();
    stockProgram = (std::filesystem::path(self).parent_path() / "stock_start").string();

    // Every child on the same platform plugin, with its folders of its own.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("velomar-app-bench-" + std::to_string(::getpid()));
    for (const char* name : {"run", "data", "config"}) {
        std::filesystem::create_directories(folder / name);
    }
    std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
    shownFile = folder / "shown.json";
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::unsetenv("VELOMAR_DESKTOP");

    std::fprintf(stderr, "measuring idle wake-ups and hides (about 40 s)...\n");
    const Measured measured = measure(folder);
    std::fprintf(stderr, "measuring rescans and typing at %d items...\n", largeItemCount);
    measureLarge(folder);

    std::fprintf(stderr, "measuring starts...\n");
    measureStarts();
    for (const char* name : {startVelomarName, startStockName, startBareName, startEmptyName}) {
        benchmark::RegisterBenchmark(name,
                                     [name](benchmark::State& state) {
                                         const auto found = startSeconds.find(name);
                                         if (found == startSeconds.end()) {
                                             state.SkipWithError("the window was not painted");
                                             return;
                                         }
                                         replay(state, found->second);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(startRuns);
    }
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

    const double rssVelomar = medianOf(rss[startVelomarName]);
    const double rssStock = medianOf(rss[startStockName]);
    const double rssBare = medianOf(rss[startBareName]);
    const double rssEmpty = medianOf(rss[startEmptyName]);
    char note[200];
    std::printf("\n%-28s %9s %9s\n", "app", "ratio", "goal");
    // Starts: medians of runs taken in turn.
    std::snprintf(note, sizeof note,
                  "(beside Qt's stock widgets showing the same: desktop %s, %d rows of %d "
                  "items; Velomar's first paint had %.0f)",
                  desktopSize.c_str(), shownRows ? shownRows->listed : 0,
                  shownRows ? shownRows->items : 0, median(rowsAtPaint));
    printRatio("start/time", startRatio(startVelomarName, startStockName), "<= 1.25x", note);
    std::snprintf(note, sizeof note, "(%.0f kB / %.0f kB)", rssVelomar, rssStock);
    printRatio("start/rss", rssStock > 0 ? rssVelomar / rssStock : 0.0, "<= 1.25x", note);
    const double cpuVelomar = median(startCpu[startVelomarName]);
    const double cpuStock = median(startCpu[startStockName]);
    std::snprintf(note, sizeof note, "(CPU time to the first paint: %.1f ms / %.1f ms)",
                  cpuVelomar * 1e3, cpuStock * 1e3);
    printRatio("start/cpu", cpuStock > 0 ? cpuVelomar / cpuStock : 0.0, "", note);
    printRatio("start/time-same-pixels", startRatio(startVelomarName, startBareName), "",
               "(beside Qt drawing the same pixels without text or icons)");
    std::snprintf(note, sizeof note, "(%.0f kB / %.0f kB)", rssVelomar, rssBare);
    printRatio("start/rss-same-pixels", rssBare > 0 ? rssVelomar / rssBare : 0.0, "", note);
    printRatio("start/time-empty-window", startRatio(startVelomarName, startEmptyName), "",
               "(beside Qt showing one empty panel-sized window)");
    std::snprintf(note, sizeof note, "(%.0f kB / %.0f kB)", rssVelomar, rssEmpty);
    printRatio("start/rss-empty-window", rssEmpty > 0 ? rssVelomar / rssEmpty : 0.0, "", note);
    std::snprintf(note, sizeof note, "(median show %.1f ms, %d failed moves)",
                  median(measured.shows) * 1e3, measured.failedMoves);
    printRatio("hide/panel", reporter.ratio(hideName, sleepName), "<= 1.5x", note);
    std::printf("%-28s %9ld %9s   (wake-ups in 10 s)\n", "idle/closed",
                measured.idleClosed.value_or(-1), "0");
    std::printf("%-28s %9ld %9s   (wake-ups in 10 s)\n", "idle/open",
                measured.idleOpen.value_or(-1), "10");
    const std::string large = "/" + std::to_string(largeItemCount);
    const std::vector<std::pair<std::string, std::string>> phases = {
        {"start", "start"},
        {"rescan", "rescan" + large},
        {"keystroke", "keystroke" + large},
        {"hide", "hide"}};
    for (const auto& [phase, row] : phases) {
        const Stretches& measuredPhase = stretches[phase];
        std::printf("%-28s %6.1f ms %6s ms   (median of %zu; thread CPU %.1f ms)\n",
                    ("main-thread/" + row).c_str(), median(measuredPhase.wall),
                    ("<= " + std::to_string(frame.count())).c_str(), measuredPhase.wall.size(),
                    median(measuredPhase.cpu));
    }
    return 0;
}
