#pragma once

#include "platform/PlatformError.h"

#include <optional>
#include <string>
#include <vector>

namespace velomar {

// Starts `arguments[0]`, looked up on PATH, with `arguments` as its argument
// vector — never through a shell, so no argument is ever parsed as a command —
// and does not wait for it; the child is reaped in the background when it ends.
// Absent when the program started; otherwise the system's reason (no such
// program, no arguments, out of processes).
std::optional<PlatformError> spawnDetached(const std::vector<std::string>& arguments);

}  // namespace velomar
