#pragma once

#include "tray/MenuLayout.h"

#include <QMenu>

#include <cstdint>
#include <functional>

namespace velomar {

// Fills a QMenu from a dbusmenu layout: labels with their mnemonics, separators,
// submenus, disabled and invisible entries, checkmarks and radio entries, icons by theme
// name or PNG data. Each action carries its entry's id (QAction::data) and each submenu
// its parent entry's id (QMenu property "dbusmenuId"), so that a chosen action and a
// submenu about to open lead back to the entry.
namespace MenuBuilder {

inline constexpr const char* idProperty = "dbusmenuId";
// True on a submenu whose entries the layout did not include: they are asked for when
// it is about to open.
inline constexpr const char* lazyProperty = "dbusmenuLazy";

// Replaces `menu`'s actions with `entry`'s children.
void fill(QMenu& menu, const MenuEntry& entry);

}  // namespace MenuBuilder

}  // namespace velomar
