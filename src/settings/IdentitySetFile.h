#pragma once

#include "platform/PlatformError.h"
#include "platform/Random.h"
#include "rules/ItemRecord.h"

#include <filesystem>
#include <optional>
#include <string>

namespace velomar {

// A file of item identities (the favourites, a tray's hidden items): a compact JSON
// array in ascending order, "[]" when there are none. These sets are the user's own
// data, so the file is replaced atomically: a failed write never leaves half a list
// behind.
// Thread safety: touches only the file system; any thread.
namespace IdentitySetFile {

// The identities stored at `path`; empty when the file is missing, unreadable or
// anything but a JSON array of strings (in any order, duplicates allowed).
IdentitySet read(const std::filesystem::path& path);

// The file's exact contents for `identities`.
std::string encode(const IdentitySet& identities);

// Replaces the file. Absent on success; otherwise the failure (an identity that
// is not valid UTF-8, or the system's write error) with its description, and the
// old file is untouched.
std::optional<PlatformError> write(const std::filesystem::path& path, const IdentitySet& identities,
                                   Random& random);

}  // namespace IdentitySetFile

}  // namespace velomar
