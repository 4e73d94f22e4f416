/*
 * Serves the simulator's clock interface from std::chrono: the monotonic clock gives time points,
 * the wall clock gives dates, and a wait blocks the calling thread.
 */
#include "simulator/RealTimeClock.h"

#include <thread>

namespace velomar::sim {

TimePoint RealTimeClock::now() const {
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

void RealTimeClock::blockFor(Duration duration) {
    if (duration > Duration::zero()) std::this_thread::sleep_for(duration);
}

std::chrono::system_clock::time_point RealTimeClock::currentDate() const {
    return std::chrono::system_clock::now();
}

}  // namespace velomar::sim
