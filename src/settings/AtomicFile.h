#pragma once

#include "platform/PlatformError.h"
#include "platform/Random.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace velomar {

// Replaces the file at `path` with `contents` so that a reader sees either the old
// file or the whole new one: the bytes go to a temporary file in the same folder,
// are flushed to disk, and the temporary file is renamed over the old one.
// The temporary file's name is drawn from `random`. Absent on success. On failure the old file is
// untouched, no temporary file is left behind, and the error carries the system's description.
// Thread safety: may be called from any thread; concurrent writers of one path
// each replace the file whole, the last rename wins.
std::optional<PlatformError> writeFileAtomically(const std::filesystem::path& path,
                                                 std::string_view contents, Random& random);

}  // namespace velomar
