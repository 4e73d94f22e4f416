#pragma once

#include "platform/Identifiers.h"
#include "platform/Value.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomar {

// This process, its bundle and the user's environment.
// Thread safety: may be called from any thread.
class ProcessEnvironment {
public:
    virtual ~ProcessEnvironment() = default;

    virtual std::optional<std::string> bundleIdentifier() const = 0;
    // File-system path of the application bundle (on Linux: the folder of the
    // executable).
    virtual std::string bundlePath() const = 0;
    virtual std::optional<Value> infoDictionaryValue(std::string_view key) const = 0;
    // Path of a bundled resource, or absent.
    virtual std::optional<std::string> resourcePath(std::string_view name,
                                                    std::string_view extension) const = 0;

    virtual ProcessID processIdentifier() const = 0;
    virtual std::vector<std::string> arguments() const = 0;
    // The user's preferred languages, most preferred first ("tr-TR", "en", ...).
    virtual std::vector<std::string> preferredLanguages() const = 0;
    // The user's Application Support folder; absent when the system reports none.
    virtual std::optional<std::string> applicationSupportDirectory() const = 0;
    // The current date, for time stamps in diagnostics.
    virtual std::chrono::system_clock::time_point currentDate() const = 0;
};

}  // namespace velomar
