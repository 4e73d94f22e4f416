#pragma once

#include "platform/Size.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velomar {

// Pixels handed over as they are: one 0xAARRGGBB word per pixel (not premultiplied),
// row by row.
struct ImagePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    friend bool operator==(const ImagePixels&, const ImagePixels&) = default;
};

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
    // A folder searched for `name` before the icon theme (a tray item's own icons).
    std::string themePath;
    // The picture itself, for one that has no name (a tray item's pixmap); shared, so
    // that copies of a listed item stay cheap.
    std::shared_ptr<const ImagePixels> pixels;

    friend bool operator==(const Image& a, const Image& b) {
        if (a.name != b.name || a.size != b.size || a.isTemplate != b.isTemplate ||
            a.themePath != b.themePath)
            return false;
        if (a.pixels == b.pixels) return true;
        return a.pixels && b.pixels && *a.pixels == *b.pixels;
    }
};

// The name of Velomar's mark as the status item's image: the application gives its
// button this name, and whatever draws the menu bar recognises our icon by it.
inline constexpr std::string_view velomarMarkImageName = "velomar:mark";

}  // namespace velomar
