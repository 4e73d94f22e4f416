#pragma once

#include <chrono>
#include <string>

namespace velomar {

// The internet date-and-time text of `date` in UTC, to the second
// ("2024-05-03T09:41:07Z"): how the diagnostics files stamp themselves.
std::string iso8601Text(std::chrono::system_clock::time_point date);

}  // namespace velomar
