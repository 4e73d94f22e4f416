#pragma once

#include <filesystem>
#include <optional>

namespace velomar {

// The program file this process runs, from the kernel's /proc/self/exe.
// When the program was replaced while running (an upgrade), the kernel names the
// old file "<path> (deleted)": then the answer is <path>, the upgraded program at
// the same place, if a file is there, and absent otherwise. Never a "(deleted)"
// name, which names no file anyone could start.
std::optional<std::filesystem::path> runningExecutable();

// The same rule for a link text as the kernel reports it.
std::optional<std::filesystem::path> executableFromLink(const std::filesystem::path& link);

}  // namespace velomar
