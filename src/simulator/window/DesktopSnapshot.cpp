/*
 * Copies the desktop's screens, status windows and open menu into one value, so that painting and
 * hit tests work from the same state. The item lookups return pointers into the snapshot's own
 * list, which last only until that snapshot is replaced.
 */
#include "simulator/window/DesktopSnapshot.h"

#include "macos/services/ScreenGeometry.h"
#include "platform/Image.h"

#include <algorithm>

namespace velomar::sim {

namespace {

// The right and bottom edges are excluded, so screens that touch share no point: with an edge at x
// = 1512, that point belongs to the right-hand screen.
bool inside(const Rect& r, Point p) {
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

}  // namespace

DesktopSnapshot DesktopSnapshot::read(const sim::SimDesktop& desktop) {
    DesktopSnapshot snapshot;
    const auto screens = desktop.screens();
    const ScreenGeometry geometry = ScreenGeometry::of(screens);
    snapshot.screens = geometry.screens;
    snapshot.housings = geometry.notches;
    for (const Screen& screen : screens) {
        const double inset = screen.safeAreaInsets.top;
        snapshot.menuBarHeights.push_back(inset > 0 ? inset : 24);
    }
    snapshot.items = desktop.statusWindowContents();
    snapshot.menu = desktop.openMenu();
    return snapshot;
}

Rect DesktopSnapshot::bounds() const {
    if (screens.empty()) return {};
    // Starts from the first screen and not from zero, as the box need not contain the origin.
    // Screens of 1512 × 982 at (0, 0) and 2560 × 1440 at (1512, 0) give 4072 × 1440.
    double left = screens.front().minX(), top = screens.front().minY();
    double right = screens.front().maxX(), bottom = screens.front().maxY();
    for (const Rect& s : screens) {
        left = std::min(left, s.minX());
        top = std::min(top, s.minY());
        right = std::max(right, s.maxX());
        bottom = std::max(bottom, s.maxY());
    }
    return Rect(left, top, right - left, bottom - top);
}

bool DesktopSnapshot::onSomeScreen(const Rect& frame) const {
    return std::any_of(screens.begin(), screens.end(),
                       [&](const Rect& s) { return s.intersects(frame); });
}

const sim::StatusWindowContent* DesktopSnapshot::itemAt(Point location) const {
    // Housings are tested first because they lie within a screen, where the test below would let
    // the point through.
    if (std::any_of(housings.begin(), housings.end(),
                    [&](const Rect& h) { return inside(h, location); })) {
        return nullptr;
    }
    if (!std::any_of(screens.begin(), screens.end(),
                     [&](const Rect& s) { return inside(s, location); })) {
        return nullptr;
    }
    // The lifted icon, last in the list, floats above the others.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (inside(it->window.frame, location)) return &*it;
    }
    return nullptr;
}

const sim::StatusWindowContent* DesktopSnapshot::item(WindowID id) const {
    for (const auto& i : items) {
        if (i.window.id == id) return &i;
    }
    return nullptr;
}

bool showsVelomarMark(const sim::StatusWindowContent& item) {
    // The image name alone is not enough: the item must also be an own one.
    return item.window.own && item.icon == velomarMarkImageName;
}

}  // namespace velomar::sim
