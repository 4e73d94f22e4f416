/*
 * Indexes desktop entries by the program they start, and finds the names of a running process to
 * look up in that index. The constructor walks the folders in order of precedence, reads each
 * acceptable file's main group and derives its keys from Exec, TryExec and StartupWMClass.
 * processProgramNames() comes from the other side, reading the command line and executable link
 * under /proc. Both sides use launchedProgram() and isInterpreter(), so a change to either
 * function shifts the keys and the lookups together.
 */
#include "tray/DesktopEntries.h"

#include "tray/LaunchedProgram.h"

#include <array>
#include <fstream>
#include <sstream>
#include <system_error>

namespace velomar {

namespace {

// A desktop file larger than this is no real launcher; it is skipped unread.
constexpr std::uintmax_t maxEntryFile = 64 * 1024;

// "/usr/bin/foo" gives "foo", a name without a slash is returned whole, and a path ending in a
// slash gives an empty name.
std::string fileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The words of an Exec line, with the quoting and escapes of the desktop entry format.
std::vector<std::string> words(std::string_view exec) {
    std::vector<std::string> result;
    std::string word;
    bool quoted = false;
    // Kept apart from `word` being empty, so that a quoted empty argument "" still counts as a
    // word. The line sh -c "a b" yields three words: sh, -c and a b.
    bool inWord = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            // A backslash escapes only inside quotes, and only with a character after it;
            // elsewhere it is kept as it stands.
            if (c == '\\' && i + 1 < exec.size()) {
                word += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) result.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // collects in it.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // Takes the last word, which no blank follows; after an unclosed quote that is everything up
    // to the end of the line.
    if (inWord) result.push_back(std::move(word));
    return result;
}

struct Fields {
    std::string name, exec, tryExec, type, startupWMClass;
    bool hidden = false;
    bool noDisplay = false;
};

// A file that can't be opened gives default fields, as an empty one does. When a key is repeated,
// the last value stays.
Fields readEntry(const std::filesystem::path& file) {
    Fields fields;
    std::ifstream in(file);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(in, line)) {
        // Files with CRLF line ends leave a carriage return here, which would spoil the group and
        // value comparisons.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Other groups, such as those for desktop actions, carry Name and Exec keys of their
            // own, which would overwrite the application's.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        // Split at the first equals sign only: "Exec=env A=1 app" has the value "env A=1 app". A
        // translated key such as "Name[de]" stays whole and so matches none of the names below.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        std::size_t start = equals + 1;
        while (start < line.size() && line[start] == ' ') ++start;
        std::string value = line.substr(start);
        if (key == "Name") fields.name = std::move(value);
        else if (key == "Exec") fields.exec = std::move(value);
        else if (key == "TryExec") fields.tryExec = std::move(value);
        else if (key == "Type") fields.type = std::move(value);
        else if (key == "StartupWMClass") fields.startupWMClass = std::move(value);
        else if (key == "Hidden") fields.hidden = value == "true";
        else if (key == "NoDisplay") fields.noDisplay = value == "true";
    }
    return fields;
}

}  // namespace

// Gives one name, or an empty list when launchedProgram() finds no program in the words.
std::vector<std::string> DesktopEntries::programsOf(std::string_view exec) {
    const std::vector<std::string> all = words(exec);
    std::vector<std::string> programs;
    if (auto program = launchedProgram(all)) programs.push_back(std::move(*program));
    return programs;
}

DesktopEntries::DesktopEntries(const std::vector<std::filesystem::path>& applicationFolders) {
    std::unordered_map<std::string, bool> seenIDs;
    for (const std::filesystem::path& folder : applicationFolders) {
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(
            folder, std::filesystem::directory_options::skip_permission_denied, error);
        // A folder that is missing or can't be opened sets `error`, and the loop is skipped. A
        // failure while walking ends this folder only; what was read so far stays and the next
        // folder follows.
        for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            const std::filesystem::path& path = it->path();
            if (path.extension() != ".desktop") continue;
            std::error_code statError;
            // Both calls fail towards skipping: without a status the file isn't regular, and a
            // failed file_size() returns the largest value. Files dropped here haven't claimed
            // their id, so a later folder may still supply it.
            if (!it->is_regular_file(statError) || it->file_size(statError) > maxEntryFile)
                continue;
            // "kde/foo.desktop" below the folder becomes the id "kde-foo.desktop".
            std::string id = path.lexically_relative(folder).generic_string();
            for (char& c : id) {
                if (c == '/') c = '-';
            }
            // A file of the same id in a folder of higher precedence has already decided.
            if (!seenIDs.try_emplace(id, true).second) continue;
            Fields fields = readEntry(path);
            // The id was claimed above, so a hidden entry in the user's folder also masks the
            // system's entry of the same id. A file without a Type passes as an application.
            if (fields.hidden || (!fields.type.empty() && fields.type != "Application")) continue;
            std::vector<std::string> programs = programsOf(fields.exec);
            // An interpreter as key would make every script it runs look like this application.
            if (!fields.tryExec.empty() && !isInterpreter(fileName(fields.tryExec)))
                programs.push_back(fileName(fields.tryExec));
            if (!fields.startupWMClass.empty()) programs.push_back(fields.startupWMClass);
            const Entry entry{id, fields.name, !fields.noDisplay};
            for (std::string& program : programs) {
                // The entry a user sees names the program before a helper's hidden one.
                auto [known, added] = byExecutable_.try_emplace(std::move(program), entry);
                if (!added && !known->second.shown && entry.shown) known->second = entry;
            }
        }
    }
}

// The match is exact, including case. The pointer leads into the index and is good only as long as
// this object lives unchanged; null means no entry starts the program.
const DesktopEntries::Entry* DesktopEntries::forExecutable(std::string_view executable) const {
    auto found = byExecutable_.find(std::string(executable));
    return found == byExecutable_.end() ? nullptr : &found->second;
}

std::vector<std::filesystem::path> DesktopEntries::applicationFolders(
    const std::function<std::optional<std::string>(const char*)>& variable) {
    std::vector<std::filesystem::path> folders;
    // A variable set to nothing counts as unset, so the defaults apply. With only HOME=/home/u the
    // result is /home/u/.local/share/applications, /usr/local/share/applications and
    // /usr/share/applications, in that order of precedence.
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

    // The kernel separates the arguments with NUL bytes, hence the binary mode and the delimiter;
    // no more than the first 16 are kept.
    std::ifstream in(folder / "cmdline", std::ios::binary);
    std::vector<std::string> argv;
    std::string arg;
    while (argv.size() < 16 && std::getline(in, arg, '\0')) argv.push_back(arg);

    // Reading the link of another user's process may be refused; with the error code the name is
    // then empty instead of an exception leaving the function.
    std::error_code error;
    const std::string executable =
        fileName(std::filesystem::read_symlink(folder / "exe", error).string());

    // A program may rewrite its argv[0] into a title ("app: worker"); only the first word
    // names it.
    if (!argv.empty()) {
        // "app: worker" is cut to "app:" and then to "app"; a lone ":" is left alone so that the
        // name doesn't become empty.
        std::string& first = argv.front();
        if (auto space = first.find(' '); space != std::string::npos) first.resize(space);
        if (first.size() > 1 && first.back() == ':') first.pop_back();
    }
    // Without a usable command line the executable is the only clue, and it is dropped if it is an
    // interpreter.
    if (argv.empty() || argv.front().empty()) {
        if (!executable.empty() && !isInterpreter(executable)) names.push_back(executable);
        return names;
    }
    // Run by an interpreter, the script names it, or nothing does; never the interpreter.
    const std::optional<std::string> program = launchedProgram(argv);
    if (!program) return names;
    names.push_back(*program);
    // A program started through a link goes by both names: run as vi with the executable
    // vim.basic, it can be found under either, the started name first.
    if (!isInterpreter(fileName(argv.front())) && !executable.empty() && executable != *program &&
        !isInterpreter(executable))
        names.push_back(executable);
    return names;
}

}  // namespace velomar
