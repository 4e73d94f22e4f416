#pragma once

#include "tray/menus/MenuLayout.h"

#include <QMenu>

namespace velomar {

// Draws a dbusmenu layout into a QMenu: labels with their mnemonics, separators,
// submenus, disabled and invisible entries, checkmarks and radio entries, icons by theme
// name or PNG data. Each action carries its entry's id (QAction::data) and each submenu
// its parent entry's id (QMenu property "dbusmenuId"), so that a chosen action and a
// submenu about to open lead back to the entry.
namespace MenuBuilder {

inline constexpr const char* idProperty = "dbusmenuId";
// True on a submenu whose entries the layout did not include: they are asked for when
// it is about to open.
inline constexpr const char* lazyProperty = "dbusmenuLazy";

// Brings `menu`'s actions to `entry`'s children in place, so that a menu on screen can
// follow its item while it stays open: an action whose entry (same id, same kind) is
// still there is kept and changed where needed, in its submenu too, other entries'
// actions come and go around it, and the active action stays active while its entry
// exists. A lazily served submenu the layout lists without entries keeps those it
// fetched, marked lazy so that they are asked for again.
void update(QMenu& menu, const MenuEntry& entry);

}  // namespace MenuBuilder

}  // namespace velomar
