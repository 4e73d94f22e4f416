#pragma once

#include <string>

namespace velomar {

// A failure reported by a platform service, carried to the user as its localized
// description (the system shows it after a fixed prefix of its own).
struct PlatformError {
    int code = 0;
    std::string localizedDescription;

    friend bool operator==(const PlatformError&, const PlatformError&) = default;
};

}  // namespace velomar
