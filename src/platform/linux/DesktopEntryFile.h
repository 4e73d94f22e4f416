#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The desktop entry format of freedesktop.org's launchers, as Velomar reads
// and writes it: the keys of the main group, and the quoting of an Exec value.
namespace velomar::DesktopEntryFile {

inline constexpr std::string_view mainGroupName = "[Desktop Entry]";

// The keys of the "[Desktop Entry]" group and their values, blanks around the key and the
// value dropped and the escapes of a string value (\s \n \t \r \\) undone. Comments,
// blank lines and other groups are skipped; of a key given twice the first counts.
std::unordered_map<std::string, std::string> mainGroup(std::istream& in);

// The words of an (unescaped) Exec value: split at blanks, a quoted word taken whole
// with the backslash escapes inside its quotes undone, and "%%" read as "%".
std::vector<std::string> execWords(std::string_view exec);

// The Exec value, escaped for the file, that runs `program` (a path) without arguments:
// the path quoted, so that blanks, quotes, `$`, backquotes, backslashes and `%` in it
// mean nothing to the launcher. execWords(the value as mainGroup reads it) gives the path.
std::string execValue(std::string_view program);

}  // namespace velomar::DesktopEntryFile
