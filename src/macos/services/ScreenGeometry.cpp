#include "macos/services/ScreenGeometry.h"

#include <algorithm>

namespace velomar {

ScreenGeometry ScreenGeometry::of(const std::vector<Screen>& screens) {
    ScreenGeometry result;
    const double topLine = screens.empty() ? 0 : screens.front().frame.maxY();
    result.screens.reserve(screens.size());
    for (const Screen& screen : screens) {
        result.screens.push_back(screen.frame.flipped(topLine));
    }
    for (const Screen& screen : screens) {
        const double inset = screen.safeAreaInsets.top;
        if (!(inset > 0) || !screen.auxiliaryTopLeftArea || !screen.auxiliaryTopRightArea) continue;
        const double left = screen.auxiliaryTopLeftArea->maxX();
        // Overlapping areas leave no gap between them, not a negative one that would
        // reach back over the items left of the housing.
        const double width = std::max(0.0, screen.auxiliaryTopRightArea->minX() - left);
        const Rect housing(left, screen.frame.maxY() - inset, width, inset);
        result.notches.push_back(housing.flipped(topLine));
    }
    return result;
}

}  // namespace velomar
