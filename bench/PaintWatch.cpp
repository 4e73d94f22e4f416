/*
 * Catches one paint of a widget through an event filter and stamps the time from a zero-delay
 * timer, where the caller's callback runs too.
 */
#include "PaintWatch.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace velomar {

namespace {

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number starts after the six characters of the key; strtol skips the blanks and stops
        // at the unit, so "VmRSS:  5124 kB" gives 5124.
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

}  // namespace

PaintWatch::PaintWatch(QWidget& widget, std::function<bool()> when, std::function<void()> done)
    : widget_(widget), when_(std::move(when)), done_(std::move(done)) {
    widget.installEventFilter(this);
}

void PaintWatch::report(const std::string& label) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("%s %ld %lld\n", label.c_str(), residentKilobytes(),
                static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stdout);
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* event) {
    // The condition is asked again at each paint until it holds. The flag is set before the timer
    // fires, so paints in between queue no second one.
    if (!seen_ && watched == &widget_ && event->type() == QEvent::Paint && (!when_ || when_())) {
        seen_ = true;
        // Queued behind this paint event, so it runs once the paint is done.
        QTimer::singleShot(0, this, [this] {
            at_ = std::chrono::steady_clock::now();
            if (done_) done_();
        });
    }
    // False lets the widget handle the paint itself.
    return false;
}

}  // namespace velomar
