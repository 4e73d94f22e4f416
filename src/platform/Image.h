#pragma once

#include <string>

namespace velomar {

// A picture the platform hands out (an application's icon). `name` is an icon-theme
// name or the path of an image file; views resolve it when they draw.
struct Image {
    std::string name;

    friend bool operator==(const Image&, const Image&) = default;
};

}  // namespace velomar
