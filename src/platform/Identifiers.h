#pragma once

#include <cstdint>

namespace velomar {

using ProcessID = std::int32_t;  // pid_t
using WindowID = std::uint32_t;  // window server window number
using DisplayID = std::uint32_t;

inline constexpr WindowID nullWindowID = 0;

}  // namespace velomar
