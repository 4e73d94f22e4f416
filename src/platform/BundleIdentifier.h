#pragma once

#include <string_view>

namespace velomar {

// The bundle identifier Velomar ships under. On a Mac the running bundle reports its
// own; the Linux process and the simulated desktop report this one, and the storage
// folder, the autostart entry and the single-instance files are named after it.
inline constexpr std::string_view velomarBundleIdentifier = "app.velomar.Velomar";

}  // namespace velomar
