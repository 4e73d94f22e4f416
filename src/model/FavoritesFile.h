#pragma once

#include "platform/PlatformError.h"
#include "platform/Random.h"
#include "rules/ItemRecord.h"

#include <filesystem>
#include <optional>
#include <string>

namespace velomar {

// The favourites file: a compact JSON array of item identities in ascending order,
// "[]" when there are none. Favourites are the user's own data, so the file is
// replaced atomically: a failed write never leaves half a list behind.
// Thread safety: touches only the file system; any thread.
namespace FavoritesFile {

// The identities stored at `path`; empty when the file is missing, unreadable or
// anything but a JSON array of strings (in any order, duplicates allowed).
IdentitySet read(const std::filesystem::path& path);

// The file's exact contents for `favorites`.
std::string encode(const IdentitySet& favorites);

// Replaces the file. Absent on success; otherwise the failure (an identity that
// is not valid UTF-8, or the system's write error) with its description, and the
// old file is untouched.
std::optional<PlatformError> write(const std::filesystem::path& path, const IdentitySet& favorites,
                                   Random& random);

}  // namespace FavoritesFile

}  // namespace velomar
