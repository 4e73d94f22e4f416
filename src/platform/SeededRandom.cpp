/*
 * Turns an atomic counter into random draws by mixing the bits of the claimed value.
 */
#include "platform/SeededRandom.h"

namespace velomar {

std::uint64_t SeededRandom::next() {
    constexpr std::uint64_t golden = 0x9E3779B97F4A7C15ULL;
    // fetch_add returns the old state, so the step is added again.
    std::uint64_t z = state_.fetch_add(golden, std::memory_order_relaxed) + golden;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace velomar
