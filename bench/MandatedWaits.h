#pragma once

#include "macos/hidden/HiddenSectionController.h"

#include <chrono>
#include <string>

namespace velomar {

// The least a confirmed icon move waits by design: the first pick-up check comes one
// poll after the mouse-down, the first confirmation check one poll after the drop.
// Benchmarks of moves compare against a plain sleep of this long, so that only the
// overhead counts.
inline constexpr std::chrono::milliseconds mandatedMoveWait =
    HiddenSectionController::pickUpPollInterval + HiddenSectionController::confirmationPollInterval;

// The name of a baseline that sleeps `wait`, e.g. "sleep/60ms".
inline std::string sleepBaselineName(std::chrono::milliseconds wait) {
    return "sleep/" + std::to_string(wait.count()) + "ms";
}

}  // namespace velomar
