#pragma once

#include "SoakScenarios.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace velomar::soak {

// One broken invariant, with everything needed to replay the session that broke it.
struct Violation {
    std::uint64_t seed = 0;
    std::string scenario;
    int step = 0;
    std::string message;
    std::string lastSteps;  // the actions that led there, most recent last
};

struct SessionOptions {
    std::uint64_t seed = 0;
    // Absent: the scenario follows from the seed.
    std::optional<std::string> scenario;
    int steps = 300;
    // When set, every step and check is written here as it happens.
    std::ostream* trace = nullptr;
};

// Runs one seeded session on the simulated desktop and the virtual clock: a random run of
// user actions through the entry points the views use, desktop faults and time, with the
// invariants checked after every step. Absent when every invariant held throughout.
std::optional<Violation> runSession(const SessionOptions& options);

// The message a failure prints: seed, scenario, step, what broke, the steps before it
// and the one command that replays the session.
std::string describe(const Violation& violation, int steps);

}  // namespace velomar::soak
