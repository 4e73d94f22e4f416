/*
 * Draws numbers from one locked Mersenne Twister, seeded at construction.
 */
#include "platform/realtime/SystemRandom.h"

namespace velomar {

namespace {

std::mt19937_64 seededGenerator() {
    std::random_device device;
    // Four draws, spread by seed_seq over the whole state, vary the start more than one would.
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
}

}  // namespace

SystemRandom::SystemRandom() : generator_(seededGenerator()) {}

std::uint64_t SystemRandom::next() {
    std::lock_guard lock(mutex_);
    return generator_();
}

}  // namespace velomar
