/*
 * Keeps one list of named desktops for the whole process and picks from it by name or by seed.
 */
#include "SoakScenarios.h"

#include <vector>

namespace velomar::soak {

std::span<const NamedScenario> soakScenarios() {
    static const std::vector<NamedScenario> scenarios{
        {"default", sim::Scenario::defaultDesktop()},
        {"external-display", sim::Scenario::externalDisplayDesktop()},
        {"crowded-notch", sim::Scenario::crowdedNotchDesktop()},
    };
    return scenarios;
}

// The remainder picks the entry: with three scenarios, seed 4 gives index 1, external-display.
// Adding or reordering entries changes which desktop an unnamed seed runs on.
const NamedScenario& scenarioForSeed(std::uint64_t seed) {
    const auto all = soakScenarios();
    return all[seed % all.size()];
}

const NamedScenario* findScenario(std::string_view name) {
    for (const NamedScenario& s : soakScenarios()) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

}  // namespace velomar::soak
