#pragma once

#include "platform/Size.h"

#include <string>
#include <string_view>

namespace velomar {

// A picture the platform hands out (an application's icon) or one of our own (the
// status item's mark). `name` is an icon-theme name, the path of an image file or,
// for artwork we draw ourselves, a "velomar:" name (`velomarMarkImageName`); views
// resolve it when they draw. A template image is drawn in one colour that follows the
// menu bar's text, using only its alpha.
struct Image {
    std::string name;
    // In points; zero means the picture's own size.
    Size size;
    bool isTemplate = false;

    friend bool operator==(const Image&, const Image&) = default;
};

// The name of Velomar's mark as the status item's image: the application gives its
// button this name, and whatever draws the menu bar recognises our icon by it.
inline constexpr std::string_view velomarMarkImageName = "velomar:mark";

}  // namespace velomar
