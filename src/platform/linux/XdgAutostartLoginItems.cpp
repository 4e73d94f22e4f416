/*
 * Switches launch at login on and off by writing and deleting one desktop entry in the autostart
 * folder. No state is cached: status() reads the file each time, so a change made by the desktop
 * or the user shows at the next call. registerMainApp() and unregisterMainApp() act on the path
 * entryPath() builds, and need no order between them. Failures come back as PlatformError values
 * made from system error numbers.
 */
#include "platform/linux/XdgAutostartLoginItems.h"

#include "platform/AtomicFile.h"
#include "platform/linux/DesktopEntryFile.h"
#include "platform/linux/DetachedProcess.h"
#include "platform/linux/RunningExecutable.h"

#include <unistd.h>
#include <cerrno>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

namespace velomar {

namespace {

PlatformError errorFrom(int error) {
    return PlatformError{error, std::generic_category().message(error)};
}

// The path goes through execValue() because a blank or `%` in it would otherwise change what the
// launcher runs.
std::string desktopEntry(const std::filesystem::path& executable) {
    return std::string(DesktopEntryFile::mainGroupName) + "\n"
           "Type=Application\n"
           "Name=Velomar\n"
           "Exec=" +
           DesktopEntryFile::execValue(executable.string()) +
           "\n"
           "Terminal=false\n";
}

// Hidden=true in the main group switches the entry off, as does GNOME's own switch,
// X-GNOME-Autostart-enabled=false.
bool isSwitchedOff(std::istream& entry) {
    const auto keys = DesktopEntryFile::mainGroup(entry);
    // A missing key never matches, so an entry with neither key counts as on. The comparison is
    // exact: "True" is not "true".
    const auto is = [&keys](const char* key, std::string_view value) {
        const auto found = keys.find(key);
        return found != keys.end() && found->second == value;
    };
    return is("Hidden", "true") || is("X-GNOME-Autostart-enabled", "false");
}

}  // namespace

XdgAutostartLoginItems::Environment XdgAutostartLoginItems::currentEnvironment(
    const LinuxEnvironmentReader& variables) {
    Environment environment;
    environment.configHome = variables.configHome();
    environment.executable = runningExecutable();
    environment.launch = spawnDetached;
    return environment;
}

// `random` is kept by reference and must outlive this object.
XdgAutostartLoginItems::XdgAutostartLoginItems(std::string bundleIdentifier,
                                               Environment environment, Random& random)
    : bundleIdentifier_(std::move(bundleIdentifier)),
      environment_(std::move(environment)),
      random_(random) {}

std::optional<std::filesystem::path> XdgAutostartLoginItems::entryPath() const {
    if (!environment_.configHome) return std::nullopt;
    return *environment_.configHome / "autostart" / (bundleIdentifier_ + ".desktop");
}

int XdgAutostartLoginItems::status() const {
    std::optional<std::filesystem::path> path = entryPath();
    // Checked before the file: without a known program the answer is notFound even if an entry
    // exists.
    if (!environment_.executable || !path) return login_item_status::notFound;

    std::error_code error;
    // A folder or other special file under the entry's name does not count, and a failed check
    // reads as not registered.
    if (!std::filesystem::is_regular_file(*path, error)) return login_item_status::notRegistered;
    // An entry the session cannot read will not start anything either.
    std::ifstream entry(*path);
    if (!entry || isSwitchedOff(entry)) return login_item_status::notRegistered;
    return login_item_status::enabled;
}

std::optional<PlatformError> XdgAutostartLoginItems::registerMainApp() {
    std::optional<std::filesystem::path> path = entryPath();
    if (!environment_.executable || !path) return errorFrom(ENOENT);

    std::error_code error;
    // A folder that already exists is no error here, so registering again simply rewrites the
    // entry.
    std::filesystem::create_directories(path->parent_path(), error);
    if (error) return PlatformError{error.value(), error.message()};
    // Atomically: a rewrite that fails leaves the entry there was, so launch at
    // login never goes off because switching it on again failed.
    return writeFileAtomically(*path, desktopEntry(*environment_.executable), random_);
}

void XdgAutostartLoginItems::unregisterMainApp(
    std::function<void(std::optional<PlatformError>)> completion) {
    std::optional<PlatformError> result;
    // Unlike registering, this needs no known executable. Without a config home there is no entry
    // to remove, and the completion gets no error.
    if (std::optional<std::filesystem::path> path = entryPath()) {
        // ENOENT means the entry is already gone, which is the wanted result. Other failures, such
        // as a folder without write permission, are passed on.
        if (::unlink(path->c_str()) != 0 && errno != ENOENT) result = errorFrom(errno);
    }
    completion(std::move(result));
}

void XdgAutostartLoginItems::openSystemSettingsLoginItems() {
    std::optional<std::filesystem::path> path = entryPath();
    if (!path || !environment_.launch) return;
    std::error_code ignored;
    // A failure is ignored, since the folder may be there anyway and the opener is tried in either
    // case.
    std::filesystem::create_directories(path->parent_path(), ignored);
    // Nothing to report if no opener is installed: the call cannot fail by contract.
    (void)environment_.launch({"xdg-open", path->parent_path().string()});
}

}  // namespace velomar
