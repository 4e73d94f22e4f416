/*
 * Spots a widget's paint through an event filter and prints the process's memory and clocks as one
 * line. Scheduling the callback empties then_, so it runs at most once.
 */
#include "FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace velomar {
namespace {

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // strtol starts after the six characters of the prefix, skips the blanks and stops at the
        // unit.
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    // Zero means that the file could not be read or had no such line.
    return 0;
}

}  // namespace

FirstPaint::FirstPaint(QWidget& widget, std::function<void()> then, std::function<bool()> when)
    : widget_(widget), then_(std::move(then)), when_(std::move(when)) {
    widget.installEventFilter(this);
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event) {
    // A when_ that answers false leaves then_ in place, so the next paint asks again.
    if (watched == &widget_ && event->type() == QEvent::Paint && then_ && (!when_ || when_())) {
        // Queued behind this paint event, so it runs once the paint is done.
        QTimer::singleShot(0, this, std::exchange(then_, nullptr));
    }
    // False lets the widget go on to handle the event itself.
    return false;
}

void reportPaint(const std::string& label) {
    // Read first, so that the time spent in residentKilobytes does not count as paint time.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    timespec cpu{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf("%s %ld %lld %lld\n", label.c_str(), residentKilobytes(),
                static_cast<long long>(std::chrono::nanoseconds(now).count()),
                static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
    // Output to a pipe is buffered, and the process lives on after this line.
    std::fflush(stdout);
}

}  // namespace velomar
