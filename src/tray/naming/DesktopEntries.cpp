/*
 * Maps program names to desktop entries, and running processes to the names to look up in that
 * map. The constructor walks the application folders in order, settles which file holds each id,
 * and indexes the entry under its launched program, TryExec and StartupWMClass.
 * processProgramNames() reads a process's command line and executable link, using the same
 * launchedProgram() rules, so both sides arrive at comparable names. Unreadable files and folders
 * yield fewer names rather than an error.
 */
#include "tray/naming/DesktopEntries.h"

#include "platform/linux/DesktopEntryFile.h"
#include "tray/naming/LaunchedProgram.h"

#include <array>
#include <fstream>
#include <sstream>
#include <system_error>

namespace velomar {

namespace {

// A desktop file larger than this is no real launcher; it is skipped unread.
constexpr std::uintmax_t maxEntryFile = 64 * 1024;

std::string fileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

struct Fields {
    std::string name, exec, tryExec, type, startupWMClass;
    bool hidden = false;
    bool noDisplay = false;
};

Fields readEntry(const std::filesystem::path& file) {
    std::ifstream in(file);
    auto keys = DesktopEntryFile::mainGroup(in);
    // Moves the value out of the map, so each key can be taken only once; a missing key gives an
    // empty string.
    const auto take = [&keys](const char* key) {
        auto found = keys.find(key);
        return found == keys.end() ? std::string() : std::move(found->second);
    };
    Fields fields;
    fields.name = take("Name");
    fields.exec = take("Exec");
    fields.tryExec = take("TryExec");
    fields.type = take("Type");
    fields.startupWMClass = take("StartupWMClass");
    fields.hidden = take("Hidden") == "true";
    fields.noDisplay = take("NoDisplay") == "true";
    return fields;
}

}  // namespace

std::vector<std::string> DesktopEntries::programsOf(std::string_view exec) {
    const std::vector<std::string> all = DesktopEntryFile::execWords(exec);
    std::vector<std::string> programs;
    // The result holds at most one name. The words "env", "LANG=C", "python3", "/opt/a/tool.py"
    // give "tool.py": env and its assignment are passed over, then the interpreter. Inline code
    // such as "sh -c" gives none.
    if (auto program = launchedProgram(all)) programs.push_back(std::move(*program));
    return programs;
}

DesktopEntries::DesktopEntries(const std::vector<std::filesystem::path>& applicationFolders) {
    std::unordered_map<std::string, bool> seenIDs;
    for (const std::filesystem::path& folder : applicationFolders) {
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(
            folder, std::filesystem::directory_options::skip_permission_denied, error);
        // A folder that is absent or cannot be opened sets the error and is passed over; an error
        // midway ends that folder only, and the next one is still read.
        for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            const std::filesystem::path& path = it->path();
            if (path.extension() != ".desktop") continue;
            std::error_code statError;
            // When the size cannot be read, file_size() returns the largest value of its type, so
            // such a file is skipped here as well.
            if (!it->is_regular_file(statError) || it->file_size(statError) > maxEntryFile)
                continue;
            // The file "tools/edit.desktop" below the folder gets the id "tools-edit.desktop".
            std::string id = path.lexically_relative(folder).generic_string();
            for (char& c : id) {
                if (c == '/') c = '-';
            }
            // A file of the same id in a folder of higher precedence has already decided.
            if (!seenIDs.try_emplace(id, true).second) continue;
            Fields fields = readEntry(path);
            // Checked after the id has been claimed, so a Hidden file in an earlier folder also
            // suppresses a later folder's file with the same id. A missing Type is accepted as an
            // application.
            if (fields.hidden || (!fields.type.empty() && fields.type != "Application")) continue;
            std::vector<std::string> programs = programsOf(fields.exec);
            // Indexing an interpreter would give this entry's name to unrelated scripts run by it.
            if (!fields.tryExec.empty() && !isInterpreter(fileName(fields.tryExec)))
                programs.push_back(fileName(fields.tryExec));
            if (!fields.startupWMClass.empty()) programs.push_back(fields.startupWMClass);
            const Entry entry{id, fields.name, !fields.noDisplay};
            for (std::string& program : programs) {
                // The entry a user sees names the program before a helper's hidden one.
                auto [known, added] = byExecutable_.try_emplace(std::move(program), entry);
                // The first entry read stays unless it is hidden and the new one is shown. A
                // second shown entry for the same program changes nothing.
                if (!added && !known->second.shown && entry.shown) known->second = entry;
            }
        }
    }
}

const DesktopEntries::Entry* DesktopEntries::forExecutable(std::string_view executable) const {
    auto found = byExecutable_.find(std::string(executable));
    // The pointer refers into the map, so it must not outlive this object.
    return found == byExecutable_.end() ? nullptr : &found->second;
}

std::vector<std::filesystem::path> DesktopEntries::applicationFolders(
    const std::function<std::optional<std::string>(const char*)>& variable) {
    std::vector<std::filesystem::path> folders;
    // Treats a variable set to an empty string as unset, so the fallbacks below apply to it too.
    const auto nonEmpty = [&](const char* name) -> std::optional<std::string> {
        auto value = variable(name);
        if (value && value->empty()) return std::nullopt;
        return value;
    };
    if (auto home = nonEmpty("XDG_DATA_HOME")) {
        folders.emplace_back(std::filesystem::path(*home) / "applications");
    } else if (auto user = nonEmpty("HOME")) {
        folders.emplace_back(std::filesystem::path(*user) / ".local/share/applications");
    }
    std::stringstream dirs(nonEmpty("XDG_DATA_DIRS").value_or("/usr/local/share:/usr/share"));
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // Relative entries are invalid in the variable and ignored.
        if (!dir.empty() && dir.front() == '/')
            folders.emplace_back(std::filesystem::path(dir) / "applications");
    }
    return folders;
}

std::vector<std::string> processProgramNames(int pid, const std::filesystem::path& proc) {
    std::vector<std::string> names;
    if (pid <= 0) return names;
    const std::filesystem::path folder = proc / std::to_string(pid);

    // Arguments in cmdline are separated by NUL bytes, hence binary mode and the '\0' delimiter.
    // Reading stops at 16 arguments, which bounds the work for a very long command line.
    std::ifstream in(folder / "cmdline", std::ios::binary);
    std::vector<std::string> argv;
    std::string arg;
    while (argv.size() < 16 && std::getline(in, arg, '\0')) argv.push_back(arg);

    std::error_code error;
    // If the link cannot be read, the path is empty, and the checks below then leave the
    // executable out.
    const std::string executable =
        fileName(std::filesystem::read_symlink(folder / "exe", error).string());

    // A program may rewrite its argv[0] into a title ("app: worker"); only the first word
    // names it.
    if (!argv.empty()) {
        std::string& first = argv.front();
        // "app: worker" is cut to "app:" and then to "app"; a lone ":" is kept.
        if (auto space = first.find(' '); space != std::string::npos) first.resize(space);
        if (first.size() > 1 && first.back() == ':') first.pop_back();
    }
    // Without a usable command line, the executable's name is the only source left.
    if (argv.empty() || argv.front().empty()) {
        if (!executable.empty() && !isInterpreter(executable)) names.push_back(executable);
        return names;
    }
    // Run by an interpreter, the script names it, or nothing does; never the interpreter.
    const std::optional<std::string> program = launchedProgram(argv);
    if (!program) return names;
    names.push_back(*program);
    // With argv[0] "python3" running tool.py, only "tool.py" is returned. With argv[0] "editor"
    // and the executable "editor-bin", both are, the command line's name first.
    if (!isInterpreter(fileName(argv.front())) && !executable.empty() && executable != *program &&
        !isInterpreter(executable))
        names.push_back(executable);
    return names;
}

}  // namespace velomar
