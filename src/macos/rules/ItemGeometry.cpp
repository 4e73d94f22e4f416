/*
 * Decides from rectangles alone whether an item can be seen, which window draws it, whether a move
 * has succeeded and where a shown icon drops. The functions keep no state, so the caller must pass
 * current frames. A show is confirmed only if possiblyHidden() also finds the icon visible, while
 * a hide has its own stricter screen test.
 */
#include "macos/rules/MacItemRules.h"
#include "macos/services/WindowServer.h"

#include <algorithm>
#include <cmath>

namespace velomar::MacItemRules {

namespace {

// Tolerances, in points, between an item's accessibility frame and the window that draws it.
constexpr double windowCentreToleranceX = 3;
constexpr double windowCentreToleranceY = 4;
// This limit is inclusive, while the centre tolerances above are exclusive.
constexpr double windowSizeTolerance = 24;

bool hasArea(const Rect& rect) { return rect.width() > 0 && rect.height() > 0; }

}  // namespace

bool possiblyHidden(const std::optional<Rect>& frame, std::span<const Rect> screens,
                    std::span<const Rect> notches) {
    if (!frame || !hasArea(*frame)) return true;
    // One screen must hold the whole frame, so an icon straddling two screens counts as hidden, as
    // does every icon when the screen list is empty.
    const bool onOneScreen = std::any_of(screens.begin(), screens.end(), [&](const Rect& screen) {
        return screen.contains(*frame);
    });
    if (!onOneScreen) return true;
    return std::any_of(notches.begin(), notches.end(),
                       [&](const Rect& notch) { return notch.intersects(*frame); });
}

bool matchesStatusWindow(const std::optional<Rect>& itemFrame, const Rect& windowFrame,
                         ProcessID windowPID, ProcessID ownerPID,
                         const std::set<ProcessID>& hostPIDs, std::int64_t layer) {
    if (!itemFrame || !hasArea(*itemFrame) || !hasArea(windowFrame)) return false;
    if (layer != statusWindowLayer) return false;
    if (windowPID != ownerPID && !hostPIDs.contains(windowPID)) return false;
    const Rect& item = *itemFrame;
    // With an item 30 wide centred at x 100, a window 54 wide centred at 102 passes these
    // horizontal tests; a centre at 103 or a width of 55 fails.
    return std::abs(item.midX() - windowFrame.midX()) < windowCentreToleranceX &&
           std::abs(item.midY() - windowFrame.midY()) < windowCentreToleranceY &&
           std::abs(item.width() - windowFrame.width()) <= windowSizeTolerance &&
           std::abs(item.height() - windowFrame.height()) <= windowSizeTolerance;
}

bool moveConfirmed(const std::optional<Rect>& frame, const Rect& boundary, bool hidden,
                   std::span<const Rect> screens, std::span<const Rect> notches,
                   const std::optional<Rect>& mainFrame) {
    if (!frame || !hasArea(*frame)) return false;
    // Written as a negated comparison so that a NaN coordinate is rejected too.
    if (!(std::abs(frame->midY() - boundary.midY()) < sameRowTolerance)) return false;

    if (hidden) {
        // With the separator's left edge at 500, an icon ending at 501 passes and one ending at
        // 502 does not.
        if (!(boundary.minX() + edgeOverlap >= frame->maxX())) return false;
        // Only off every screen is the icon out of view.
        return std::none_of(screens.begin(), screens.end(),
                            [&](const Rect& screen) { return screen.intersects(*frame); });
    }

    if (mainFrame) {
        // The distance counts both ways: with our icon starting at 800, the moved one must end
        // between 799 and 801.
        if (!(std::abs(frame->maxX() - mainFrame->minX()) <= edgeOverlap)) return false;
        if (!(std::abs(frame->midY() - mainFrame->midY()) < sameRowTolerance)) return false;
    }
    if (!(frame->minX() >= boundary.maxX() - edgeOverlap)) return false;
    return !possiblyHidden(frame, screens, notches);
}

// For our icon at x 800 and a width of 24 the drop is at 764; a width of 0 gives 799, still left
// of the edge.
Point restoreDropPoint(const Rect& mainFrame, double itemWidth) {
    return {mainFrame.minX() - std::max(itemWidth * 1.5, 1.0), mainFrame.midY()};
}

}  // namespace velomar::MacItemRules
