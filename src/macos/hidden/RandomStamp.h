#pragma once

#include "platform/Random.h"

#include <cstdint>

namespace velomar {

// Draws the values that mark our synthetic events (field 42), so that the event taps
// recognise exactly the events this process posted: uniform in 1 … INT64_MAX.
std::int64_t randomStamp(Random& random);

}  // namespace velomar
