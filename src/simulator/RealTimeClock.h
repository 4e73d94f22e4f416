#pragma once

#include "simulator/SimClock.h"

namespace velomar::sim {

// The simulated desktop's clock in the running application: the steady clock, and
// a request that has to wait really waits.
class RealTimeClock final : public SimClock {
public:
    TimePoint now() const override;
    void blockFor(Duration duration) override;
    std::chrono::system_clock::time_point currentDate() const override;
};

}  // namespace velomar::sim
