#pragma once

namespace velomar::sim {

// What changed on the simulated desktop, as a set of bits, so an observer that
// only cares about some of it (the trust switch, the opened URLs) can skip the rest.
using DesktopChanges = unsigned;

namespace desktop_change {
inline constexpr DesktopChanges windows = 1u << 0;       // status windows moved, came or went
inline constexpr DesktopChanges applications = 1u << 1;  // launched, quit, faults changed
inline constexpr DesktopChanges menus = 1u << 2;         // a status item's menu opened or closed
inline constexpr DesktopChanges trust = 1u << 3;         // the Accessibility permission
inline constexpr DesktopChanges urls = 1u << 4;          // a URL was opened
inline constexpr DesktopChanges screens = 1u << 5;       // the display arrangement
}  // namespace desktop_change

}  // namespace velomar::sim
