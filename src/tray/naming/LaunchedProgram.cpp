#include "tray/naming/LaunchedProgram.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <sstream>
#include <vector>

namespace velomar {

namespace {

// How one family of interpreters reads its command line.
struct Interpreter {
    // The name without a version: "python" stands for python3, python3.11, python2.7.
    std::string_view family;
    // Options followed by a value in the next word ("-W error").
    std::initializer_list<std::string_view> withValue;
    // Options whose value is code to run: the command has no script.
    std::initializer_list<std::string_view> inlineCode;
    // Options whose value is what runs instead of a script (a module, a jar).
    std::initializer_list<std::string_view> runs;
};

const std::array<Interpreter, 16> interpreters{{
    {"python", {"-W", "-X", "-Q"}, {"-c"}, {"-m"}},
    {"pypy", {"-W", "-X"}, {"-c"}, {"-m"}},
    {"perl", {}, {"-e", "-E"}, {}},
    {"ruby", {"-I", "-r", "-C"}, {"-e"}, {}},
    {"node", {"-r", "--require", "--import", "--loader"}, {"-e", "--eval", "-p", "--print"}, {}},
    {"nodejs", {"-r", "--require", "--import", "--loader"}, {"-e", "--eval", "-p", "--print"}, {}},
    {"java", {"-cp", "-classpath", "--class-path", "-p", "--module-path", "--add-modules"}, {}, {"-jar", "-m", "--module"}},
    {"lua", {"-l"}, {"-e"}, {}},
    {"luajit", {"-l", "-j"}, {"-e"}, {}},
    {"php", {"-c", "-d", "-z"}, {"-r", "-R", "-B", "-E"}, {}},
    {"gjs", {"-I", "--include-path"}, {"-c", "--command"}, {"-m", "--module"}},
    {"tclsh", {}, {}, {}},
    {"wish", {}, {}, {}},
    {"mono", {}, {}, {}},
    {"osascript", {}, {"-e"}, {}},
    {"dotnet", {}, {}, {}},
}};

// Shells: any option ("-x", "-o name" takes a value), "-c" runs inline code.
constexpr std::array<std::string_view, 10> shells{"sh", "bash", "dash", "zsh", "ksh", "mksh",
                                                 "fish", "csh", "tcsh", "busybox"};

std::string lastPathPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "python3.11" is of the family "python"; "pythonista" is not.
bool ofFamily(std::string_view program, std::string_view family) {
    if (!program.starts_with(family)) return false;
    const std::string_view version = program.substr(family.size());
    return std::all_of(version.begin(), version.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool among(std::string_view word, std::initializer_list<std::string_view> options) {
    return std::find(options.begin(), options.end(), word) != options.end();
}

const Interpreter* interpreterOf(std::string_view program) {
    for (const Interpreter& interpreter : interpreters) {
        if (ofFamily(program, interpreter.family)) return &interpreter;
    }
    return nullptr;
}

bool isShell(std::string_view program) {
    return std::find(shells.begin(), shells.end(), program) != shells.end();
}

bool isOption(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

// A class name ("org.example.Main") names its program by its last part.
std::string className(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

// What names a program: a file name that is not empty.
std::optional<std::string> named(std::string name) {
    if (name.empty()) return std::nullopt;
    return name;
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

bool isInterpreter(std::string_view program) {
    return program == "env" || isShell(program) || interpreterOf(program) != nullptr;
}

std::optional<std::string> launchedProgram(std::span<const std::string> words) {
    std::vector<std::string> split;
    // Each launcher or interpreter passed moves on; a command line is short, but any
    // process can make one up.
    for (int hops = 0; hops < 8; ++hops) {
        if (words.empty()) return std::nullopt;
        const std::string program = lastPathPart(words.front());
        std::size_t i = 1;
        if (program == "env") {
            while (i < words.size()) {
                const std::string_view word = words[i];
                if (word == "-u" || word == "-C" || word == "--unset" || word == "--chdir") {
                    i += 2;
                } else if (word == "-S" || word == "--split-string") {
                    // The rest of the command comes as one word of its own.
                    if (i + 1 >= words.size()) return std::nullopt;
                    split = splitWords(words[i + 1]);
                    split.insert(split.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 2, words.end());
                    words = split;
                    i = 0;
                    break;
                } else if (word == "--") {
                    ++i;
                    break;
                } else if (isOption(word) || word.find('=') != std::string_view::npos) {
                    ++i;
                } else {
                    break;
                }
            }
            if (i > words.size()) return std::nullopt;
            words = words.subspan(i);
            continue;
        }
        const Interpreter* interpreter = interpreterOf(program);
        if (!interpreter && !isShell(program)) return named(program);
        for (; i < words.size(); ++i) {
            const std::string_view word = words[i];
            if (word == "--") {
                ++i;
                break;
            }
            if (!isOption(word)) break;
            if (isShell(program)) {
                if (word == "-c") return std::nullopt;
                if (word == "-o" || word == "+o") ++i;
                continue;
            }
            if (among(word, interpreter->inlineCode)) return std::nullopt;
            if (among(word, interpreter->runs)) {
                if (i + 1 >= words.size()) return std::nullopt;
                const std::string runs = lastPathPart(words[i + 1]);
                return named(interpreter->family == "java" && word != "-jar" ? className(runs) : runs);
            }
            if (among(word, interpreter->withValue)) ++i;
        }
        if (i >= words.size()) return std::nullopt;
        if (interpreter && interpreter->family == "java") return named(className(lastPathPart(words[i])));
        // The script may itself be a launcher ("sh /usr/bin/env python3 …" is rare, but
        // "python3 /usr/bin/env" is not a program's name either).
        words = words.subspan(i);
        const std::string script = lastPathPart(words.front());
        if (!isInterpreter(script)) return script;
    }
    return std::nullopt;
}

}  // namespace velomar
