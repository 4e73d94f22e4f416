#include "hidden/RandomStamp.h"

#include <limits>

namespace velomar {

namespace {

std::mt19937_64 seededGenerator() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
}

}  // namespace

RandomStamp::RandomStamp() : generator_(seededGenerator()) {}

std::int64_t RandomStamp::next() {
    // Zero is what an unstamped event carries, so it must never be drawn.
    std::uniform_int_distribution<std::int64_t> range(1, std::numeric_limits<std::int64_t>::max());
    return range(generator_);
}

}  // namespace velomar
