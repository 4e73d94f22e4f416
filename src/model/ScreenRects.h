#pragma once

#include "platform/Rect.h"
#include "platform/Screens.h"

#include <vector>

namespace velomar {

// The screens and camera housings a scan compares item frames with, in
// window-server coordinates (origin at the top-left of the first screen, y down).
struct ScreenRects {
    std::vector<Rect> screens;
    std::vector<Rect> notches;

    // Every screen's frame, and the housing of every screen that has a top safe-area
    // inset and both auxiliary top areas (the gap between those areas, never of
    // negative width), each converted against the first screen's top edge.
    static ScreenRects gather(const std::vector<Screen>& screens);

    // A platform screen rectangle (bottom-left origin, y up) in window-server
    // coordinates, given the maximum y of the first screen.
    static Rect toWindowServer(const Rect& rect, double topLine);

    friend bool operator==(const ScreenRects&, const ScreenRects&) = default;
};

}  // namespace velomar
