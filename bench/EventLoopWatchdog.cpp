#include "EventLoopWatchdog.h"

#include <QTimerEvent>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace velomar {

EventLoopWatchdog::EventLoopWatchdog()
    // "<ns on a CPU> <ns waiting for one> <slices>", of the thread that made the watchdog.
    : schedstat_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}

EventLoopWatchdog::~EventLoopWatchdog() {
    if (schedstat_ >= 0) ::close(schedstat_);
}

EventLoopWatchdog::Reading EventLoopWatchdog::read() const {
    Reading reading{std::chrono::steady_clock::now(), {}, {}};
    // Exact to the call, where the scheduler's own sum lags by up to a tick.
    timespec cpu{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    reading.cpu = std::chrono::seconds(cpu.tv_sec) + Duration(cpu.tv_nsec);
    char text[96];
    const ssize_t size = schedstat_ >= 0 ? ::pread(schedstat_, text, sizeof text - 1, 0) : -1;
    long long onCpu = 0, waiting = 0;
    if (size > 0) {
        text[size] = '\0';
        if (std::sscanf(text, "%lld %lld", &onCpu, &waiting) == 2)
            reading.waitingForCpu = Duration(waiting);
    }
    return reading;
}

void EventLoopWatchdog::start() {
    longest_ = {};
    last_ = read();
    timer_.start(1, Qt::PreciseTimer, this);
}

EventLoopWatchdog::Longest EventLoopWatchdog::split() {
    // The stretch that ends here counts too.
    wokeUp();
    return std::exchange(longest_, {});
}

EventLoopWatchdog::Longest EventLoopWatchdog::stop() {
    const Longest result = split();
    timer_.stop();
    return result;
}

void EventLoopWatchdog::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timer_.timerId()) wokeUp();
}

void EventLoopWatchdog::wokeUp() {
    const Reading now = read();
    const Duration gap = now.wall - last_.wall;
    longest_.gap = std::max(longest_.gap, gap);
    longest_.held = std::max(longest_.held, gap - (now.waitingForCpu - last_.waitingForCpu));
    longest_.busy = std::max(longest_.busy, now.cpu - last_.cpu);
    last_ = now;
}

}  // namespace velomar
