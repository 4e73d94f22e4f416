#pragma once

#include "tray/bus/BusValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velomar {

// One picture of a StatusNotifierItem's IconPixmap: width, height and ARGB32 pixels.
struct IconPixmap {
    int width = 0;
    int height = 0;
    // One 0xAARRGGBB word per pixel, row by row, in this machine's byte order (the bus
    // sends them in network byte order).
    std::vector<std::uint32_t> argb;

    friend bool operator==(const IconPixmap&, const IconPixmap&) = default;
};

namespace IconPixmaps {

// Bounds on what one item may make us keep.
inline constexpr int maxSide = 1024;
inline constexpr std::size_t maxCount = 16;

// The pictures of an `a(iiay)` value that are whole: positive sides within `maxSide` and
// exactly width × height × 4 bytes. Anything else is left out, never padded or cut.
std::vector<IconPixmap> decode(const BusValue& value);

// The picture for a place `side` pixels square: the largest one that fits, else (all are
// larger) the smallest, which scales down with the least loss; absent when there is none.
std::optional<IconPixmap> best(const std::vector<IconPixmap>& pixmaps, int side);

}  // namespace IconPixmaps

}  // namespace velomar
