#include "platform/linux/XdgAutostartLoginItems.h"

#include "platform/AtomicFile.h"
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

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The Exec value for one program path. The path is always quoted, so spaces need
// nothing more; inside the quotes ", `, $ and \ take a backslash, and a literal %
// is doubled so it is not read as a field code. Then comes the escaping every
// string value gets (backslash and control characters), applied on top.
std::string execValue(const std::string& program) {
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';

    std::string value;
    for (char c : quoted) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\t':
                value += "\\t";
                break;
            case '\r':
                value += "\\r";
                break;
            default:
                value += c;
        }
    }
    return value;
}

std::string desktopEntry(const std::filesystem::path& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Velomar\n"
           "Exec=" +
           execValue(executable.string()) +
           "\n"
           "Terminal=false\n";
}

// Hidden=true in the main group switches the entry off, as does GNOME's own switch,
// X-GNOME-Autostart-enabled=false.
bool isSwitchedOff(std::istream& entry) {
    std::string line;
    bool inMainGroup = false;
    while (std::getline(entry, line)) {
        std::string_view text = trimmed(line);
        if (text.starts_with('[')) {
            inMainGroup = text == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup || text.starts_with('#')) continue;
        std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(text.substr(0, equals));
        const std::string_view value = trimmed(text.substr(equals + 1));
        if ((key == "Hidden" && value == "true") ||
            (key == "X-GNOME-Autostart-enabled" && value == "false")) {
            return true;
        }
    }
    return false;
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
    if (!environment_.executable || !path) return login_item_status::notFound;

    std::error_code error;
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
    std::filesystem::create_directories(path->parent_path(), error);
    if (error) return PlatformError{error.value(), error.message()};
    // Atomically: a rewrite that fails leaves the entry there was, so launch at
    // login never goes off because switching it on again failed.
    return writeFileAtomically(*path, desktopEntry(*environment_.executable), random_);
}

void XdgAutostartLoginItems::unregisterMainApp(
    std::function<void(std::optional<PlatformError>)> completion) {
    std::optional<PlatformError> result;
    if (std::optional<std::filesystem::path> path = entryPath()) {
        if (::unlink(path->c_str()) != 0 && errno != ENOENT) result = errorFrom(errno);
    }
    completion(std::move(result));
}

void XdgAutostartLoginItems::openSystemSettingsLoginItems() {
    std::optional<std::filesystem::path> path = entryPath();
    if (!path || !environment_.launch) return;
    std::error_code ignored;
    std::filesystem::create_directories(path->parent_path(), ignored);
    // Nothing to report if no opener is installed: the call cannot fail by contract.
    (void)environment_.launch({"xdg-open", path->parent_path().string()});
}

}  // namespace velomar
