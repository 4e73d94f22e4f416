#pragma once

#include <QRect>
#include <QSize>

namespace velomar {

// Where the panel goes: hanging below `anchor` (the status item button, in global
// coordinates), centred under it, and moved as little as needed to stay within
// `available` (the screen's usable area). A panel larger than that area keeps its
// top-left corner on it.
QRect placeBelow(const QRect& anchor, const QSize& size, const QRect& available);

}  // namespace velomar
