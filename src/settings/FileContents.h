#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velomar {

// The whole file at `path`, or absent when it cannot be opened or read (missing,
// unreadable, a folder, an I/O error). Never throws.
std::optional<std::string> readFileContents(const std::filesystem::path& path);

}  // namespace velomar
