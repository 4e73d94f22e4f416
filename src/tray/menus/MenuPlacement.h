#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

namespace velomar {

// Where an open menu goes once its size has changed under it (a lazily served submenu
// whose entries arrived after it opened, a layout the item changed): wholly within
// `available` (its screen's usable area), moved as little as the menu allows. A menu
// that still fits stays where it is. A submenu that no longer fits beside `parent` (the
// menu it hangs from, in global coordinates) goes to the parent's other side, as Qt
// puts one that does not fit when it opens; with no room on either side, and for a
// top-level menu, it is pushed back from the edge it crossed. A menu larger than the
// area keeps its top-left corner on it.
QPoint placeOnScreen(const QRect& menu, const std::optional<QRect>& parent, const QRect& available);

}  // namespace velomar
