#pragma once

#include <QByteArray>

#include <string>

namespace velomar {

class MenuModel;
class PopoverWindow;

// What Velomar shows once its start is over, written down as one line of JSON so that
// StockStart, a program of Qt's stock widgets alone, can show the same: the panel's texts
// and their fonts, its symbols by their icon-theme names, every item the model holds as
// a row (name, title and picture: a theme name or the pixels themselves), marked hidden
// where the open list does not show it, and where the popup stands;
// and, on the simulated Mac, the desktop window: its size and menus, each screen with
// its wallpaper and menu bar, the menu bar's texts and the status items' texts, icons
// and mark where the window draws them, and the camera housings. The field names are
// read by StockStart.cpp.
//
// Read from the widgets and the desktop view as they are, so that the stock program
// follows whatever scenario and language the start ran with.
namespace ShownContent {

constexpr const char* label = "content";

// The panel in `popover` over `model`, and the desktop window when the program shows one.
QByteArray read(const PopoverWindow& popover, const MenuModel& model);

// Prints "content <json>" on standard output: the line a measured child gives its parent.
void report(const PopoverWindow& popover, const MenuModel& model);

// How many rows the list shows, of how many items, in what `read` wrote.
struct Rows {
    int listed = 0;
    int items = 0;
};
Rows rowsIn(const std::string& shown);

}  // namespace ShownContent

}  // namespace velomar
