#include "app/qt/PopoverPlacement.h"

#include <algorithm>

namespace velomar {

namespace {

// `start` moved into [low, high - length], preferring `low` when it cannot fit.
int keepWithin(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

}  // namespace

QRect placeBelow(const QRect& anchor, const QSize& size, const QRect& available) {
    // QRect's right()/bottom() are inclusive; work with exclusive ends.
    const int availableRight = available.x() + available.width();
    const int availableBottom = available.y() + available.height();
    const int centredX = anchor.x() + (anchor.width() - size.width()) / 2;
    const int belowY = anchor.y() + anchor.height();
    return QRect(keepWithin(centredX, size.width(), available.x(), availableRight),
                 keepWithin(belowY, size.height(), available.y(), availableBottom), size.width(),
                 size.height());
}

}  // namespace velomar
