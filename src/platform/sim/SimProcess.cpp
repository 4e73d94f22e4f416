/*
 * Answers questions about the running process from the simulated world's scenario instead of the
 * real process. Getters that read the scenario copy the value out under the world's lock, so the
 * result stays valid after the lock is released. The disk and the environment come in only for
 * resource files and for the application support folder, and the date comes from the simulated
 * clock.
 */
#include "platform/sim/SimProcess.h"

#include "platform/sim/SimWorldState.h"

#include <cstdlib>
#include <filesystem>

namespace velomar::sim {

SimProcess::SimProcess(std::shared_ptr<const SimWorldState> world) : world_(std::move(world)) {}

std::optional<std::string> SimProcess::bundleIdentifier() const {
    return world_->with([](SimWorldData& d) { return d.scenario.self.bundleIdentifier; });
}

std::string SimProcess::bundlePath() const {
    return world_->with([](SimWorldData& d) { return d.scenario.self.bundlePath; });
}

std::optional<Value> SimProcess::infoDictionaryValue(std::string_view key) const {
    return world_->with([&](SimWorldData& d) -> std::optional<Value> {
        const auto& self = d.scenario.self;
        // An explicit entry wins over the version and identifier fields, which only fill in for
        // keys the scenario's dictionary lacks.
        if (auto it = self.info.find(key); it != self.info.end()) return it->second;
        if (key == "CFBundleShortVersionString" && self.version) return Value(*self.version);
        if (key == "CFBundleIdentifier" && self.bundleIdentifier) {
            return Value(*self.bundleIdentifier);
        }
        return std::nullopt;
    });
}

std::optional<std::string> SimProcess::resourcePath(std::string_view name,
                                                    std::string_view extension) const {
    auto directory =
        world_->with([](SimWorldData& d) { return d.scenario.self.resourceDirectory; });
    if (!directory || name.empty()) return std::nullopt;
    // "icon" with "png" gives "icon.png"; without an extension the name is used as it is.
    std::string file(name);
    if (!extension.empty()) file += "." + std::string(extension);
    const auto path = std::filesystem::path(*directory) / file;
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return path.string();
}

ProcessID SimProcess::processIdentifier() const {
    return world_->with([](SimWorldData& d) { return d.scenario.self.pid; });
}

std::vector<std::string> SimProcess::arguments() const {
    return world_->with([](SimWorldData& d) { return d.scenario.self.arguments; });
}

std::vector<std::string> SimProcess::preferredLanguages() const {
    return world_->with([](SimWorldData& d) { return d.scenario.self.preferredLanguages; });
}

std::optional<std::string> SimProcess::applicationSupportDirectory() const {
    auto [given, folder] = world_->with([](SimWorldData& d) {
        return std::pair(d.scenario.self.applicationSupportGiven,
                         d.scenario.self.applicationSupport);
    });
    // A scenario that gives the setting without a folder means none, so the environment is not
    // asked.
    if (given || folder) return folder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
        return std::string(data);
    }
    // A HOME of /home/a gives /home/a/.local/share.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share";
    }
    return std::nullopt;
}

std::chrono::system_clock::time_point SimProcess::currentDate() const {
    return world_->clock().currentDate();
}

}  // namespace velomar::sim
