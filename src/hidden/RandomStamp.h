#pragma once

#include <cstdint>
#include <random>

namespace velomar {

// Draws the values that mark our synthetic events (field 42), so that the event taps
// recognise exactly the events this process posted: uniform in 1 … INT64_MAX, from a
// generator seeded by the system's random device.
class RandomStamp {
public:
    RandomStamp();
    std::int64_t next();

private:
    std::mt19937_64 generator_;
};

}  // namespace velomar
