#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velomar {

// The program a command line runs, named as its user knows it: the file name of its
// first word, unless that word is a launcher (`env`) or an interpreter (Python, Perl,
// Ruby, Node.js, Java, Lua, PHP, Tcl, GJS, Mono, the shells; any version of each), in
// which case it is what the launcher starts, or the script, module, jar or class the
// interpreter runs. Absent when there is no program to name: an empty command, an
// interpreter given its code inline (`python3 -c …`, `sh -c …`) or no script at all.
std::optional<std::string> launchedProgram(std::span<const std::string> words);

// Whether `program` (a file name) is an interpreter or a launcher, which never names the
// application it runs.
bool isInterpreter(std::string_view program);

}  // namespace velomar
