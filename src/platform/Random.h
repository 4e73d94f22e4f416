#pragma once

#include <cstdint>

namespace velomar {

// The one source of everything the system draws at random: event stamps, action
// revisions, temporary file names. The running program draws from the system; a
// simulated session draws from a seed, so that one number replays it whole.
//
// Thread safety: `next` may be called from any thread.
class Random {
public:
    virtual ~Random() = default;

    // 64 uniformly distributed bits.
    virtual std::uint64_t next() = 0;
};

}  // namespace velomar
