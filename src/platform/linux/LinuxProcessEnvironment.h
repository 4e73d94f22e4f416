#pragma once

#include "platform/ProcessEnvironment.h"
#include "platform/linux/LinuxEnvironmentReader.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velomar {

// This process on Linux, as the system reports it: the running program stands for
// the application bundle (its folder is the bundle path), the environment variables
// give the languages and the Application Support folder (the XDG data home).
// Thread safety: every member may be called from any thread; nothing changes after
// construction.
class LinuxProcessEnvironment final : public ProcessEnvironment {
public:
    struct Setup {
        // The argument vector main() received.
        std::vector<std::string> arguments;
        LinuxEnvironmentReader::Variables variables;
        // The running program; absent when it cannot be found (the bundle path is
        // then empty).
        std::optional<std::filesystem::path> executable;
        // Folders searched in order for bundled resources.
        std::vector<std::filesystem::path> resourceDirectories;
    };

    // This process: its arguments, environment and program; resources from the
    // "resources" folder beside the program, then from the source tree's.
    static Setup current(int argc, const char* const* argv);

    explicit LinuxProcessEnvironment(Setup setup);

    std::optional<std::string> bundleIdentifier() const override;
    std::string bundlePath() const override;
    // "CFBundleIdentifier" and "CFBundleShortVersionString" (the project version);
    // nothing else.
    std::optional<Value> infoDictionaryValue(std::string_view key) const override;
    std::optional<std::string> resourcePath(std::string_view name,
                                            std::string_view extension) const override;
    ProcessID processIdentifier() const override;
    std::vector<std::string> arguments() const override;
    std::vector<std::string> preferredLanguages() const override;
    std::optional<std::string> applicationSupportDirectory() const override;
    std::chrono::system_clock::time_point currentDate() const override;

private:
    Setup setup_;
    std::vector<std::string> languages_;
    std::optional<std::string> dataHome_;
};

}  // namespace velomar
