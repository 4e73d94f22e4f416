#pragma once

#include "xembed/XEmbedMenuBar.h"

#include <filesystem>
#include <vector>

namespace velomar {

// The programs of the X11 tray's icons, named as the session tray names its items' owners
// (TrayNaming: the desktop entry a user sees, else the program, a script rather than its
// interpreter). The desktop entries of `applicationFolders` are read once, off the main
// thread, from the moment this is made; the first naming waits for them.
xembed::XEmbedMenuBar::OwnerNaming iconOwnerNaming(
    std::vector<std::filesystem::path> applicationFolders);

}  // namespace velomar
