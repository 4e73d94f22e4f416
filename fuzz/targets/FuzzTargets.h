#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

// The bodies of the fuzz targets over files and texts from outside the process. Each
// fuzzer executable wraps one of them; the corpus replay test runs the same bodies over
// the seed corpora, so a seed that once broke a target keeps being checked by the suite.
namespace velomar::fuzzing {

// Set by the corpus replay test, which wants a failing seed reported by name rather
// than the whole test program aborted.
inline bool failuresThrow = false;

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    if (failuresThrow) throw std::logic_error(what);
    std::abort();
}

#define VELOMAR_FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : ::velomar::fuzzing::fail(#condition, __FILE__, __LINE__))

// A folder for the files the targets write, on a memory file system when there is one,
// made once per process and reused by every input.
const std::filesystem::path& scratchFolder();

// The desktop scenario loader (a user can point the program at any file), and a
// desktop built from whatever it accepts.
void fuzzScenario(std::string_view bytes);
// language.json read back by the language preferences.
void fuzzLanguageFile(std::string_view bytes);
// favorites.json read back by the model's favourites file.
void fuzzFavoritesFile(std::string_view bytes);
// The autostart entry that the login service reads back to tell its status.
void fuzzAutostartEntry(std::string_view bytes);
// What a second launch sends the running instance over the single-instance socket, cut
// into chunks as a connection may deliver it (the first byte chooses the chunk size).
void fuzzInstanceMessage(std::string_view bytes);
// What another process on the session bus answers for a tray item: its properties and
// its menu layout, decoded within their bounds, and the bytes as a watcher entry.
void fuzzTrayDecode(std::string_view bytes);
// What any client of the X display sends the X11 tray manager (events) or leaves in its
// icon windows (properties, pictures), decoded within their bounds.
void fuzzXEmbedDecode(std::string_view bytes);

}  // namespace velomar::fuzzing
