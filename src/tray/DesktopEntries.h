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

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    DesktopEntries() = default;
    // Reads `applicationFolders` in order of precedence: of two files with the same id the
    // first folder's wins, and of two entries starting the same program the first read.
    explicit DesktopEntries(const std::vector<std::filesystem::path>& applicationFolders);

    // The entry whose Exec (or TryExec) starts `executable` (a file name, no folder).
    const Entry* forExecutable(std::string_view executable) const;

    // "$XDG_DATA_HOME/applications" (else ~/.local/share) then each of $XDG_DATA_DIRS
    // (else /usr/local/share:/usr/share), from `variable` (an environment lookup).
    static std::vector<std::filesystem::path> applicationFolders(
        const std::function<std::optional<std::string>(const char*)>& variable);

    // The program names an Exec line starts: its first word past `env` and its
    // assignments, and for an interpreter the script it runs. File names, no folders.
    static std::vector<std::string> programsOf(std::string_view exec);

private:
    std::unordered_map<std::string, Entry> byExecutable_;
};

// The names a running process goes by, read from /proc: the file name of what it was
// started as (argv[0]), else of its executable; for an interpreter running a script the
// script's name comes first. Empty when the process is gone or not ours to read.
std::vector<std::string> processProgramNames(int pid,
                                             const std::filesystem::path& proc = "/proc");

// Whether `program` is a script interpreter, whose script names the application.
bool isInterpreter(std::string_view program);

}  // namespace velomar
