#include "MainThreadWatch.h"

#include <QTimerEvent>

#include <algorithm>
#include <ctime>

namespace velomar {
namespace {

std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

MainThreadWatch::MainThreadWatch() {
    restart();
    timer_.start(static_cast<int>(interval.count()), Qt::PreciseTimer, this);
}

void MainThreadWatch::restart() {
    lastWall_ = std::chrono::steady_clock::now();
    lastCpu_ = threadCpuTime();
    longest_ = {};
}

void MainThreadWatch::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) return QObject::timerEvent(event);
    const auto wall = std::chrono::steady_clock::now();
    const auto cpu = threadCpuTime();
    // A wake-up on time has waited one interval; anything beyond was spent elsewhere.
    longest_.wall = std::max(longest_.wall, wall - lastWall_ - interval);
    longest_.cpu = std::max(longest_.cpu, cpu - lastCpu_);
    lastWall_ = wall;
    lastCpu_ = cpu;
}

}  // namespace velomar
