#include "SoakScenarios.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace velomar::soak {

namespace {

sim::Scenario fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    const std::string json{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return sim::Scenario::parse(json);
}

}  // namespace

std::span<const NamedScenario> soakScenarios() {
    static const std::vector<NamedScenario> scenarios{
        {"default", sim::Scenario::defaultDesktop()},
        {"external-display", sim::Scenario::externalDisplayDesktop()},
        {"crowded-notch", fromFile(VELOMAR_DESKTOP_DIR "/crowded-notch.json")},
    };
    return scenarios;
}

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
