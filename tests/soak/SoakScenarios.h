#pragma once

#include "simulator/Scenario.h"

#include <cstdint>
#include <span>
#include <string>

namespace velomar::soak {

struct NamedScenario {
    std::string name;
    sim::Scenario scenario;
};

// The desktops a session can run on, each parsed once per process and copied into every
// session: the default laptop, the laptop with an external display, and the laptop whose
// menu bar is so full that our own icon lands behind the camera housing.
std::span<const NamedScenario> soakScenarios();
// The scenario a seed runs on when none is named, so that one number replays a session.
const NamedScenario& scenarioForSeed(std::uint64_t seed);
// By name; nullptr when there is none.
const NamedScenario* findScenario(std::string_view name);

}  // namespace velomar::soak
