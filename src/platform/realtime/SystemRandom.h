#pragma once

#include "platform/Random.h"

#include <cstdint>
#include <mutex>
#include <random>

namespace velomar {

// The running program's Random: a generator seeded once from the system's random
// device. One lock keeps it usable from the work queue and the main thread alike.
class SystemRandom final : public Random {
public:
    SystemRandom();

    std::uint64_t next() override;

private:
    std::mutex mutex_;
    std::mt19937_64 generator_;
};

}  // namespace velomar
