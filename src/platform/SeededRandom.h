#pragma once

#include "platform/Random.h"

#include <atomic>
#include <cstdint>

namespace velomar {

// A Random that replays the same sequence for the same seed on every machine and
// standard library: SplitMix64 over an atomic counter, so concurrent callers each
// get a distinct draw without a lock.
class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() override;

private:
    std::atomic<std::uint64_t> state_;
};

}  // namespace velomar
