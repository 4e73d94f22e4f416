#pragma once

#include <QByteArray>

namespace velomar {

class PopoverWindow;

// What Velomar shows once its start is over, written down as one line of JSON so that
// StockStart, a program of Qt's stock widgets alone, can show the same: the panel's texts
// and their fonts, its symbols by their icon-theme names, every row of its list (name,
// title and picture: a theme name or the pixels themselves) and where the popup stands;
// and, on the simulated Mac, the desktop window: its size and menus, each screen with
// its wallpaper and menu bar, the menu bar's texts and the status items' texts, icons
// and mark where the window draws them, and the camera housings. The field names are
// read by StockStart.cpp.
//
// Read from the widgets and the desktop view as they are, so that the stock program
// follows whatever scenario and language the start ran with.
namespace ShownContent {

constexpr const char* label = "content";

// The panel in `popover`, and the desktop window when the program shows one.
QByteArray read(const PopoverWindow& popover);

// Prints "content <json>" on standard output: the line a measured child gives its parent.
void report(const PopoverWindow& popover);

}  // namespace ShownContent

}  // namespace velomar
