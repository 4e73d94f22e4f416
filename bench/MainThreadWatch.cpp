/*
 * Measures how late a repeating timer fires on the thread that created the object. Each wake-up
 * takes a reading, raises the maxima by its difference from the last one and keeps it as the start
 * of the next stretch. Readings must stay on that thread: the CPU clock is the caller's, while the
 * schedstat descriptor belongs to the creator.
 */
#include "MainThreadWatch.h"

#include <QTimerEvent>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace velomar {
namespace {

std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

MainThreadWatch::MainThreadWatch()
    // "<ns on a CPU> <ns waiting for one> <time slices>" of the thread making the watch.
    : schedstat_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {
    // Gives the first wake-up a reading to compare with.
    restart();
    timer_.start(static_cast<int>(interval.count()), Qt::PreciseTimer, this);
}

MainThreadWatch::~MainThreadWatch() {
    if (schedstat_ >= 0) ::close(schedstat_);
}

MainThreadWatch::Reading MainThreadWatch::read() const {
    Reading reading{std::chrono::steady_clock::now(), threadCpuTime(), {}};
    char text[96];
    // Reading at offset 0 lets one descriptor serve every call, and the spare byte holds the
    // terminator. Without the file the wait stays zero, and held equals wall.
    const ssize_t size = schedstat_ >= 0 ? ::pread(schedstat_, text, sizeof text - 1, 0) : -1;
    long long onCpu = 0, waiting = 0;
    if (size > 0) {
        text[size] = '\0';
        if (std::sscanf(text, "%lld %lld", &onCpu, &waiting) == 2)
            reading.waitingForCpu = std::chrono::nanoseconds(waiting);
    }
    return reading;
}

void MainThreadWatch::restart() {
    last_ = read();
    longest_ = {};
}

void MainThreadWatch::wakeUpNow() {
    const Reading now = read();
    // A wake-up on time has waited one interval; anything beyond was spent elsewhere.
    const auto wall = now.wall - last_.wall - interval;
    // A wake-up 5 ms after the last reading counts as 4 ms; an early one is negative and loses to
    // the starting zero.
    longest_.wall = std::max(longest_.wall, wall);
    longest_.held = std::max(longest_.held, wall - (now.waitingForCpu - last_.waitingForCpu));
    // The interval is not taken off here, as a sleeping thread uses no CPU time.
    longest_.cpu = std::max(longest_.cpu, now.cpu - last_.cpu);
    last_ = now;
}

void MainThreadWatch::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) return QObject::timerEvent(event);
    wakeUpNow();
}

}  // namespace velomar
