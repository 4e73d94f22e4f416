#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velomar {

// The applications' desktop entries (*.desktop under each XDG data folder's
// "applications"), indexed by the program each one starts, so that a tray item's owner
// process can be named as the desktop names it. Built once; read-only afterwards, so
// any thread may read it.
class DesktopEntries {
public:
    struct Entry {
        // The desktop file id: its path below "applications" with "/" turned into "-".
        std::string id;
        // The untranslated Name=.
        std::string name;
        // Not NoDisplay: the entry a user sees in the menus.
        bool shown = true;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    DesktopEntries() = default;
    // Reads `applicationFolders` in order of precedence: of two files with the same id the
    // first folder's wins, and of two entries starting the same program the first read.
    explicit DesktopEntries(const std::vector<std::filesystem::path>& applicationFolders);

    // The entry whose Exec starts `executable` (a file name, no folder; for an Exec that
    // runs an interpreter, the script), or whose TryExec or StartupWMClass names it. An
    // entry a user sees wins over a NoDisplay one (a helper's), whatever the folders.
    const Entry* forExecutable(std::string_view executable) const;

    // "$XDG_DATA_HOME/applications" (else ~/.local/share) then each of $XDG_DATA_DIRS
    // (else /usr/local/share:/usr/share), from `variable` (an environment lookup).
    static std::vector<std::filesystem::path> applicationFolders(
        const std::function<std::optional<std::string>(const char*)>& variable);

    // The program an Exec line starts (see launchedProgram), as a file name; none for an
    // interpreter without a script.
    static std::vector<std::string> programsOf(std::string_view exec);

private:
    std::unordered_map<std::string, Entry> byExecutable_;
};

// The names a running process goes by, read from /proc: the program its command line runs
// (see launchedProgram: for an interpreter, the script), then its executable's file name
// when that differs. Never an interpreter's name: a script run by python3 is not python3.
// Empty when the process is gone, not ours to read, or runs no program that has a name.
std::vector<std::string> processProgramNames(int pid,
                                             const std::filesystem::path& proc = "/proc");

}  // namespace velomar
