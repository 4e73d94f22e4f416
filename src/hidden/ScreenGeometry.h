#pragma once

#include "platform/Rect.h"

#include <vector>

namespace velomar {

// The display arrangement as the item rules compare it, in window-server
// coordinates (top-left origin of the primary screen, y down).
struct ScreenGeometry {
    // Every screen's frame, primary first.
    std::vector<Rect> screens;
    // The camera housing of every screen that has one, in screen order.
    std::vector<Rect> notches;

    friend bool operator==(const ScreenGeometry&, const ScreenGeometry&) = default;
};

}  // namespace velomar
