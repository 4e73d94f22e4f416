#pragma once

#include "platform/SeededRandom.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace velomar::soak {

// The soak's choices, drawn from one seeded Random by arithmetic of our own rather than
// the standard library's distributions, whose results differ between implementations: a
// seed printed on one machine replays the same session on any other.
class SoakDice {
public:
    explicit SoakDice(std::uint64_t seed) : random_(seed) {}

    // Uniform in [0, n) by multiply-and-shift of the raw 64 bits (n > 0).
    std::size_t below(std::size_t n) {
        __extension__ typedef unsigned __int128 Wide;
        return static_cast<std::size_t>((static_cast<Wide>(random_.next()) * n) >> 64);
    }
    bool percent(unsigned p) { return below(100) < p; }
    bool coin() { return (random_.next() >> 63) != 0; }
    template <typename T>
    const T& pick(std::span<const T> choices) {
        return choices[below(choices.size())];
    }
    // Index into `weights`, each chosen in proportion to its weight.
    std::size_t weighted(std::span<const unsigned> weights) {
        unsigned total = 0;
        for (unsigned w : weights) total += w;
        std::size_t roll = below(total);
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (roll < weights[i]) return i;
            roll -= weights[i];
        }
        return weights.size() - 1;
    }

private:
    SeededRandom random_;
};

}  // namespace velomar::soak
