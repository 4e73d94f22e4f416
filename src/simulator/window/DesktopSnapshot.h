#pragma once

#include "platform/Rect.h"
#include "simulator/SimDesktop.h"

#include <optional>
#include <vector>

namespace velomar::sim {

// One reading of the simulated desktop, taken when it announces a change: what the
// window paints and what its clicks are tested against until the next change.
// Rectangles are in window-server coordinates.
struct DesktopSnapshot {
    std::vector<Rect> screens;
    std::vector<Rect> housings;  // camera housings, drawn over the menu bar
    // Each screen's menu bar: as deep as its housing, or the usual 24 points.
    std::vector<double> menuBarHeights;
    std::vector<sim::StatusWindowContent> items;  // right to left, the lifted one last
    std::optional<sim::OpenMenu> menu;

    static DesktopSnapshot read(const sim::SimDesktop& desktop);

    // The smallest rectangle holding every screen (empty without screens).
    Rect bounds() const;
    bool onSomeScreen(const Rect& frame) const;
    // The status window a click at `location` lands on: one a person can see, on a
    // screen and not covered by a housing. Null when there is none.
    const sim::StatusWindowContent* itemAt(Point location) const;
    const sim::StatusWindowContent* item(WindowID id) const;
};

// Whether a status window is Velomar's own icon: an own item showing the mark.
bool showsVelomarMark(const sim::StatusWindowContent& item);

}  // namespace velomar::sim
