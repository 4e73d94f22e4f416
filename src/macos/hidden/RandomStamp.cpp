#include "macos/hidden/RandomStamp.h"

namespace velomar {

std::int64_t randomStamp(Random& random) {
    // Zero is what an unstamped event carries, so it must never be drawn: the top
    // 63 bits are uniform in 0 … INT64_MAX, and the rare zero is drawn again.
    for (;;) {
        const auto stamp = static_cast<std::int64_t>(random.next() >> 1);
        if (stamp != 0) return stamp;
    }
}

}  // namespace velomar
