/*
 * Answers questions about the running process from the scenario's self record, copying values out
 * of the shared world data. Two answers go beyond it: resourcePath checks the real file system,
 * and applicationSupportDirectory can fall back to a temporary folder that the destructor deletes.
 * The date comes from the world's clock.
 */
#include "simulator/SimProcess.h"

#include "simulator/SimWorldState.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace velomar::sim {

namespace {

// The name joins the pid, which separates concurrent processes, with a counter shared by all
// instances in this one: pid 4242 gives velomar-sim-4242-0, then velomar-sim-4242-1.
std::optional<std::string> makeTemporaryFolder() {
    static std::atomic<unsigned> counter{0};
    std::error_code error;
    const auto base = std::filesystem::temp_directory_path(error);
    if (error) return std::nullopt;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("velomar-sim-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1)));
        // create_directory returns false for a folder that already exists, so one left by an
        // earlier process with the same pid is not reused; the next number is tried, up to 100
        // times.
        if (std::filesystem::create_directory(candidate, error)) return candidate.string();
    }
    return std::nullopt;
}

}  // namespace

SimProcess::SimProcess(std::shared_ptr<const SimWorldState> world) : world_(std::move(world)) {}

SimProcess::~SimProcess() {
    // Set only by the fallback in applicationSupportDirectory, so a folder the scenario named is
    // never deleted here.
    if (!temporary_) return;
    std::error_code ignored;
    std::filesystem::remove_all(*temporary_, ignored);
}

std::optional<std::string> SimProcess::bundleIdentifier() const {
    return world_->with([](SimWorldData& d) { return d.scenario.self.bundleIdentifier; });
}

std::string SimProcess::bundlePath() const {
    return world_->with([](SimWorldData& d) { return d.scenario.self.bundlePath; });
}

std::optional<Value> SimProcess::infoDictionaryValue(std::string_view key) const {
    return world_->with([&](SimWorldData& d) -> std::optional<Value> {
        const auto& self = d.scenario.self;
        // An explicit info entry wins over the version and bundleIdentifier fields, which serve
        // only as defaults for their two keys.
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
    std::string file(name);
    // The extension comes without its dot: "icon" and "png" give icon.png, while an empty
    // extension leaves the name as it is.
    if (!extension.empty()) file += "." + std::string(extension);
    const auto path = std::filesystem::path(*directory) / file;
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
    // Given without a folder returns nullopt, which lets a scenario have no such directory at all.
    if (given || folder) return folder;
    // Concurrent first callers wait here and share one folder. A failed attempt also completes the
    // flag, so nullopt is then returned for good.
    std::call_once(temporaryOnce_, [this] { temporary_ = makeTemporaryFolder(); });
    return temporary_;
}

std::chrono::system_clock::time_point SimProcess::currentDate() const {
    return world_->clock().currentDate();
}

}  // namespace velomar::sim
