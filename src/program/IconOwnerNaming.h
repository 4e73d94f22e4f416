#pragma once

#include "tray/naming/DesktopEntries.h"
#include "xembed/XEmbedMenuBar.h"

#include <future>
#include <memory>

namespace velomar {

// The programs of the X11 tray's icons, named as the session tray names its items' owners
// (TrayNaming: the desktop entry a user sees, else the program, a script rather than its
// interpreter), by the desktop entries being read for the tray (TrayHost::desktopEntries);
// the first naming waits for them.
xembed::XEmbedMenuBar::OwnerNaming iconOwnerNaming(
    std::shared_future<std::shared_ptr<const DesktopEntries>> entries);

}  // namespace velomar
