/*
 * Answers questions about the running process from a Setup gathered beforehand. current() collects
 * the arguments, variables, program path and resource folders; the constructor then derives the
 * languages and the data folder from the variables and keeps the results. The getters read these
 * stored values or constants, while resourcePath() checks the disk on each call and the process
 * number and the date come from the system.
 */
#include "platform/linux/LinuxProcessEnvironment.h"

#include "platform/BundleIdentifier.h"
#include "platform/linux/RunningExecutable.h"

#include <unistd.h>
#include <system_error>
#include <utility>

namespace velomar {

LinuxProcessEnvironment::Setup LinuxProcessEnvironment::current(int argc, const char* const* argv) {
    Setup setup;
    // Stops at argc or at the first null pointer, whichever comes first; a null argv gives an
    // empty list.
    for (int i = 0; i < argc && argv && argv[i]; ++i) setup.arguments.emplace_back(argv[i]);
    setup.variables = LinuxEnvironmentReader::currentVariables();
    setup.executable = runningExecutable();
    // Pushed before the source folder, so a file beside the program wins over one of the same name
    // there.
    if (setup.executable)
        setup.resourceDirectories.push_back(setup.executable->parent_path() / "resources");
    // A program run from its build folder finds what it bundles where the sources keep it.
    setup.resourceDirectories.emplace_back(VELOMAR_SOURCE_RESOURCES);
    return setup;
}

LinuxProcessEnvironment::LinuxProcessEnvironment(Setup setup) : setup_(std::move(setup)) {
    // The environment is read once: a process's variables are its own and fixed.
    const LinuxEnvironmentReader reader(setup_.variables);
    languages_ = reader.preferredLanguages();
    // With neither an absolute XDG_DATA_HOME nor HOME, dataHome_ stays absent and
    // applicationSupportDirectory() reports that.
    if (std::optional<std::filesystem::path> data = reader.dataHome()) dataHome_ = data->string();
}

std::optional<std::string> LinuxProcessEnvironment::bundleIdentifier() const {
    return std::string(velomarBundleIdentifier);
}

std::string LinuxProcessEnvironment::bundlePath() const {
    return setup_.executable ? setup_.executable->parent_path().string() : std::string();
}

std::optional<Value> LinuxProcessEnvironment::infoDictionaryValue(std::string_view key) const {
    if (key == "CFBundleIdentifier") return Value(std::string(velomarBundleIdentifier));
    if (key == "CFBundleShortVersionString") return Value(std::string(VELOMAR_VERSION));
    return std::nullopt;
}

std::optional<std::string> LinuxProcessEnvironment::resourcePath(std::string_view name,
                                                                 std::string_view extension) const {
    // Without this check an empty name with extension "png" would look for a file called ".png".
    if (name.empty()) return std::nullopt;
    std::string file(name);
    // The extension comes without its dot: "icon" and "png" look for "icon.png", while "icon" and
    // "" look for "icon".
    if (!extension.empty()) file += "." + std::string(extension);
    for (const std::filesystem::path& directory : setup_.resourceDirectories) {
        std::error_code error;
        // With an error code, a missing or unreadable folder counts as a miss instead of throwing,
        // and the search goes on to the next.
        if (std::filesystem::is_regular_file(directory / file, error)) {
            return (directory / file).string();
        }
    }
    return std::nullopt;
}

ProcessID LinuxProcessEnvironment::processIdentifier() const { return ProcessID(::getpid()); }

std::vector<std::string> LinuxProcessEnvironment::arguments() const { return setup_.arguments; }

std::vector<std::string> LinuxProcessEnvironment::preferredLanguages() const { return languages_; }

std::optional<std::string> LinuxProcessEnvironment::applicationSupportDirectory() const {
    return dataHome_;
}

std::chrono::system_clock::time_point LinuxProcessEnvironment::currentDate() const {
    return std::chrono::system_clock::now();
}

}  // namespace velomar
