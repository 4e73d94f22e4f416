/*
 * Reads the main group of a desktop entry, splits an Exec value into words and writes a program
 * path as such a value. Reading has two layers: mainGroup undoes the string escapes, then
 * execWords undoes the quoting. execValue applies the same layers in reverse, quoting first and
 * escaping second, so a change to one side needs its match on the other.
 */
#include "platform/linux/DesktopEntryFile.h"

namespace velomar::DesktopEntryFile {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string unescaped(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
            case 's': text += ' '; break;
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            case '\\': text += '\\'; break;
            // Not a string escape: left for the Exec quoting to read.
            default: text += '\\'; text += next;
        }
    }
    return text;
}

}  // namespace

std::unordered_map<std::string, std::string> mainGroup(std::istream& in) {
    std::unordered_map<std::string, std::string> keys;
    std::string line;
    bool inMainGroup = false;
    while (std::getline(in, line)) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[') {
            // Another group header switches reading off, and its keys are skipped until the main
            // header is seen.
            inMainGroup = text == mainGroupName;
            continue;
        }
        const std::size_t equals = text.find('=');
        if (!inMainGroup || equals == std::string_view::npos) continue;
        // The first of several equal keys wins. Splitting at the first '=' leaves later ones in
        // the value, and trimming before unescaping keeps a blank written as \s at either end.
        keys.try_emplace(std::string(trimmed(text.substr(0, equals))),
                         unescaped(trimmed(text.substr(equals + 1))));
    }
    return keys;
}

std::vector<std::string> execWords(std::string_view exec) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // Tested before the quote state, so %% becomes % inside and outside quotes. A single %
        // falls through and stays in the word, as in %f.
        if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            word += exec[++i];
            inWord = true;
        } else if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) {
                word += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            // Marking the word as begun here makes "" yield an empty word instead of nothing. A
            // quote may also open mid-word: a"b c" gives the one word ab c.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            // Runs of blanks add no empty words, because inWord is cleared after the first.
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to push it; an unclosed quote also ends here, with what
    // was gathered.
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::string execValue(std::string_view program) {
    // Inside the quotes ", `, $ and \ take a backslash and a literal % is doubled, so it is
    // not read as a field code; then comes the escaping every string value gets.
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';

    // For a$b the quoted form is "a\$b" and the result "a\\$b". One backslash in the path becomes
    // two by quoting and four here.
    std::string value;
    for (char c : quoted) {
        switch (c) {
            case '\\': value += "\\\\"; break;
            case '\n': value += "\\n"; break;
            case '\t': value += "\\t"; break;
            case '\r': value += "\\r"; break;
            default: value += c;
        }
    }
    return value;
}

}  // namespace velomar::DesktopEntryFile
