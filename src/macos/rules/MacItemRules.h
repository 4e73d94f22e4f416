#pragma once

#include "platform/Identifiers.h"
#include "platform/Point.h"
#include "platform/Rect.h"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>

// Pure rules of the Mac's menu bar: where an item is drawn, whether it can be seen, when a
// move of an icon is done and where a shown icon drops. Rectangles are in window-server
// coordinates: origin top-left of the main display, y down.
namespace velomar::MacItemRules {

// True when the item cannot be seen in its present place: no frame, an empty frame, a frame no
// screen wholly contains, or one that touches a camera housing.
bool possiblyHidden(const std::optional<Rect>& frame, std::span<const Rect> screens,
                    std::span<const Rect> notches);

// True when the window (on `layer`, owned by `windowPID`) can be the one drawing the status item
// at `itemFrame` owned by `ownerPID`. Windows drawn by a host process count as the owner's.
bool matchesStatusWindow(const std::optional<Rect>& itemFrame, const Rect& windowFrame,
                         ProcessID windowPID, ProcessID ownerPID,
                         const std::set<ProcessID>& hostPIDs, std::int64_t layer);

// Points by which the vertical centres of an icon and the separator may differ while both
// still sit in one menu bar row. The mover refuses to start a move that fails this test
// and confirms a finished one by it, so both read it from here.
inline constexpr double sameRowTolerance = 5;
// Points by which a moved icon may overlap the separator or our own icon and still count
// as beside it; the mover's test that our icon is right of the separator allows the same.
inline constexpr double edgeOverlap = 1;

// True when an icon move can be counted as done. `frame` is the icon's current window frame,
// `boundary` the separator's frame, `hidden` whether the move was a hide; `mainFrame` (our own
// status item) adds the "sits right next to it" test for a show.
bool moveConfirmed(const std::optional<Rect>& frame, const Rect& boundary, bool hidden,
                   std::span<const Rect> screens, std::span<const Rect> notches,
                   const std::optional<Rect>& mainFrame);

// Where to drop an icon being shown again: left of our own item by one and a half icon widths
// (at least one point), at its vertical centre.
Point restoreDropPoint(const Rect& mainFrame, double itemWidth);

// Whether an application's status items are listed at all: not ours, not Control Center's.
bool includesMenuItems(const std::optional<std::string>& bundleIdentifier);

}  // namespace velomar::MacItemRules
