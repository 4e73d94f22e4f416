#pragma once

#include "macos/services/Screens.h"
#include "platform/Rect.h"

#include <vector>

namespace velomar {

// The display arrangement as the item rules compare it, in window-server
// coordinates (origin at the top-left of the first screen, y down): what a scan
// checks item frames against and what the icon mover confirms a move with.
struct ScreenGeometry {
    // Every screen's frame, first screen first.
    std::vector<Rect> screens;
    // The camera housing of every screen that has a top safe-area inset and both
    // auxiliary top areas: the gap between those areas, in screen order.
    std::vector<Rect> notches;

    static ScreenGeometry of(const std::vector<Screen>& screens);

    friend bool operator==(const ScreenGeometry&, const ScreenGeometry&) = default;
};

}  // namespace velomar
