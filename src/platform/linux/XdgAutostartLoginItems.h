#pragma once

#include "platform/LoginItemService.h"
#include "platform/PlatformError.h"
#include "platform/Random.h"
#include "platform/linux/LinuxEnvironmentReader.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velomar {

// Launch at login on a Linux desktop: an XDG autostart entry,
// <config home>/autostart/<bundle identifier>.desktop, that starts this
// executable. The entry counts as enabled while it exists and is not marked
// Hidden=true or X-GNOME-Autostart-enabled=false (which is how desktops switch an
// entry off without deleting it). The entry is replaced whole or not at all.
// Thread safety: as `LoginItemService`; the file operations themselves may run on
// any thread.
class XdgAutostartLoginItems final : public LoginItemService {
public:
    // Starts a program from an argument vector, without a shell.
    using Launcher = std::function<std::optional<PlatformError>(const std::vector<std::string>&)>;

    struct Environment {
        // $XDG_CONFIG_HOME or ~/.config; absent when neither is known.
        std::optional<std::filesystem::path> configHome;
        // The program the entry starts; absent when it cannot be determined, which
        // leaves nothing to register (status `notFound`).
        std::optional<std::filesystem::path> executable;
        // Opens a folder in the desktop's file manager ("xdg-open").
        Launcher launch;
    };

    // This process's: config home from `variables`, the executable as
    // runningExecutable() finds it, folders opened with xdg-open.
    static Environment currentEnvironment(const LinuxEnvironmentReader& variables);

    // `random` names the temporary file an entry is written through.
    XdgAutostartLoginItems(std::string bundleIdentifier, Environment environment, Random& random);

    // Absent when there is no config home.
    std::optional<std::filesystem::path> entryPath() const;

    int status() const override;
    std::optional<PlatformError> registerMainApp() override;
    // Removing an entry that is not there succeeds. The completion runs once, before
    // this returns.
    void unregisterMainApp(std::function<void(std::optional<PlatformError>)> completion) override;
    // Opens the autostart folder, creating it first so there is something to open.
    void openSystemSettingsLoginItems() override;

private:
    std::string bundleIdentifier_;
    Environment environment_;
    Random& random_;
};

}  // namespace velomar
