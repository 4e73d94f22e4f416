#pragma once

#include "platform/PlatformError.h"
#include "platform/Random.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace velomar {

// What a write does to a file that is already at the target path.
enum class ExistingFile {
    replace,
    // Keep it: the write fails with EEXIST, also when the file appears only while
    // the new one is being written.
    keep,
};

// Whether a write waits for the disk.
enum class Durability {
    // The bytes are flushed to disk before the rename, and the rename itself after it:
    // the new file survives a power cut that comes after the call.
    durable,
    // Left to the system's cache: a reader still sees the old file or the whole new
    // one, but a power cut soon after may bring back the old one. For diagnostics that
    // are rewritten often, from the main thread, where a flush to a busy disk would
    // hold up everything the user sees.
    cached,
};

// Replaces the file at `path` with `contents` so that a reader sees either the old
// file or the whole new one: the bytes go to a temporary file in the same folder,
// are flushed (to disk unless the write is `cached`), and the temporary file is
// renamed over the old one.
// The temporary file's name is drawn from `random`. Absent on success. On failure
// the old file is untouched, no temporary file is left behind, and the error
// carries the system's description. A successful write also removes the temporary
// files of `path` that a killed process left behind.
// Thread safety: may be called from any thread; concurrent writers of one path
// each replace the file whole, the last rename wins.
std::optional<PlatformError> writeFileAtomically(const std::filesystem::path& path,
                                                 std::string_view contents, Random& random,
                                                 ExistingFile existing = ExistingFile::replace,
                                                 Durability durability = Durability::durable);

// The one seam for tests of what no real condition can bring about on demand: a
// flush or a rename that fails, or the process dying between the two.
namespace atomic_file_seam {

enum class Step {
    flush,   // the temporary file is written, its flush comes next (a cached write's too)
    rename,  // the temporary file is flushed and closed, the rename comes next
};

// Called before each step with the temporary file's path; returns 0 to go on or an
// errno value for the step to fail with. Null (the default) goes on.
using Hook = int (*)(Step step, const std::filesystem::path& temporary);

// Installs `hook` for every write in the process; answers the one it replaces.
Hook setHook(Hook hook);

}  // namespace atomic_file_seam

}  // namespace velomar
