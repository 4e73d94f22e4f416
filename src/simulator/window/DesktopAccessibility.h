#pragma once

namespace velomar::sim {

// Makes the simulated menu bar of a DesktopView reachable by a screen reader: the view
// holds a menu bar whose children are the status icons shown on a screen, left to
// right, each a button named by the label its application set (else its title, else
// its application's name), described by its tool tip, and pressed as a click would.
// Installing twice is harmless.
void installDesktopAccessibility();

}  // namespace velomar::sim
