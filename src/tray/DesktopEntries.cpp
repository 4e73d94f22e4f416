#include "tray/DesktopEntries.h"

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

// The words of an Exec line, with the quoting and escapes of the desktop entry format.
std::vector<std::string> words(std::string_view exec) {
    std::vector<std::string> result;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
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
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) result.push_back(std::move(word));
    return result;
}

struct Fields {
    std::string name, exec, tryExec, type;
    bool hidden = false;
};

Fields readEntry(const std::filesystem::path& file) {
    Fields fields;
    std::ifstream in(file);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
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
        else if (key == "Hidden") fields.hidden = value == "true";
    }
    return fields;
}

}  // namespace

bool isInterpreter(std::string_view program) {
    static constexpr std::array<std::string_view, 6> prefixes{"python", "perl", "ruby",
                                                              "lua",    "php",  "pypy"};
    static constexpr std::array<std::string_view, 10> exact{
        "sh", "bash", "dash", "zsh", "node", "nodejs", "gjs", "wish", "tclsh", "mono"};
    for (std::string_view prefix : prefixes) {
        if (program.starts_with(prefix)) return true;
    }
    for (std::string_view name : exact) {
        if (program == name) return true;
    }
    return false;
}

std::vector<std::string> DesktopEntries::programsOf(std::string_view exec) {
    const std::vector<std::string> all = words(exec);
    std::size_t i = 0;
    if (i < all.size() && fileName(all[i]) == "env") {
        ++i;
        while (i < all.size() && (all[i].find('=') != std::string::npos || all[i].starts_with('-')))
            ++i;
    }
    std::vector<std::string> programs;
    if (i >= all.size()) return programs;
    const std::string program = fileName(all[i]);
    if (isInterpreter(program)) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            if (all[j].starts_with('-')) continue;
            if (!all[j].starts_with('%')) programs.push_back(fileName(all[j]));
            break;
        }
    }
    if (!program.empty()) programs.push_back(program);
    return programs;
}

DesktopEntries::DesktopEntries(const std::vector<std::filesystem::path>& applicationFolders) {
    std::unordered_map<std::string, bool> seenIDs;
    for (const std::filesystem::path& folder : applicationFolders) {
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(
            folder, std::filesystem::directory_options::skip_permission_denied, error);
        for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            const std::filesystem::path& path = it->path();
            if (path.extension() != ".desktop") continue;
            std::error_code statError;
            if (!it->is_regular_file(statError) || it->file_size(statError) > maxEntryFile)
                continue;
            std::string id = path.lexically_relative(folder).generic_string();
            for (char& c : id) {
                if (c == '/') c = '-';
            }
            // A file of the same id in a folder of higher precedence has already decided.
            if (!seenIDs.try_emplace(id, true).second) continue;
            Fields fields = readEntry(path);
            if (fields.hidden || (!fields.type.empty() && fields.type != "Application")) continue;
            std::vector<std::string> programs = programsOf(fields.exec);
            if (!fields.tryExec.empty()) programs.push_back(fileName(fields.tryExec));
            for (std::string& program : programs) {
                byExecutable_.try_emplace(std::move(program), Entry{id, fields.name});
            }
        }
    }
}

const DesktopEntries::Entry* DesktopEntries::forExecutable(std::string_view executable) const {
    auto found = byExecutable_.find(std::string(executable));
    return found == byExecutable_.end() ? nullptr : &found->second;
}

std::vector<std::filesystem::path> DesktopEntries::applicationFolders(
    const std::function<std::optional<std::string>(const char*)>& variable) {
    std::vector<std::filesystem::path> folders;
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

    std::ifstream in(folder / "cmdline", std::ios::binary);
    std::vector<std::string> argv;
    std::string arg;
    while (argv.size() < 8 && std::getline(in, arg, '\0')) argv.push_back(arg);

    std::error_code error;
    const std::string executable =
        fileName(std::filesystem::read_symlink(folder / "exe", error).string());

    std::string started = argv.empty() ? std::string() : fileName(argv.front());
    // A program may rewrite its argv[0] into a title ("app: worker"); only the first word names it.
    if (auto space = started.find(' '); space != std::string::npos) started.resize(space);
    const std::string& program = started.empty() ? executable : started;
    if (isInterpreter(program) || isInterpreter(executable)) {
        for (std::size_t i = 1; i < argv.size(); ++i) {
            if (argv[i].starts_with('-')) continue;
            names.push_back(fileName(argv[i]));
            break;
        }
    }
    if (!program.empty()) names.push_back(program);
    if (!executable.empty() && executable != program) names.push_back(executable);
    return names;
}

}  // namespace velomar
