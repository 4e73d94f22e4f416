/*
 * Fits an open menu into the usable screen area after a size change, trying the parent's right
 * side, then its left, and clamping whatever still does not fit.
 */
#include "tray/menus/MenuPlacement.h"

#include <algorithm>

namespace velomar {

namespace {

// The start of a span of `length` within [low, high], moved as little as needed.
int within(int start, int length, int low, int high) {
    // The outer max makes low win when the span is too short. In [0, 99], length 30 at 80 moves to
    // 70, while length 120 starts at 0.
    return std::max(low, std::min(start, high - length + 1));
}

}  // namespace

QPoint placeOnScreen(const QRect& menu, const std::optional<QRect>& parent,
                     const QRect& available) {
    int x = menu.x();
    const bool fitsAcross = menu.left() >= available.left() && menu.right() <= available.right();
    if (!fitsAcross) {
        const int right = parent ? parent->right() + 1 : x;
        const int left = parent ? parent->left() - menu.width() : x;
        if (parent && right + menu.width() - 1 <= available.right() && right >= available.left()) {
            x = right;
        } else if (parent && left >= available.left() &&
                   left + menu.width() - 1 <= available.right()) {
            x = left;
        } else {
            x = within(x, menu.width(), available.left(), available.right());
        }
    }
    const int y = within(menu.y(), menu.height(), available.top(), available.bottom());
    return {x, y};
}

}  // namespace velomar
