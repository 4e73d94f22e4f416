#pragma once

namespace velomar {

// Makes the system's icon themes reachable and Adwaita the theme of last resort.
// Without a desktop platform theme (offscreen, a bare X server) Qt searches no system
// folder for icon themes, and a bare X server names only "hicolor", which has no
// symbolic icons. Idempotent; call before the first theme lookup.
void prepareIconThemes();

}  // namespace velomar
