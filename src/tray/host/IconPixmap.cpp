/*
 * Decodes icon bitmaps from untyped bus values and picks the one that suits a wanted side. A
 * malformed entry is dropped by itself, without losing the others.
 */
#include "tray/host/IconPixmap.h"

#include <algorithm>

namespace velomar::IconPixmaps {

namespace {

std::optional<IconPixmap> decodeOne(const BusValue& value) {
    const BusList* fields = value.list();
    if (!fields || fields->size() != 3) return std::nullopt;
    const std::int64_t* width = (*fields)[0].integer();
    const std::int64_t* height = (*fields)[1].integer();
    const BusValue::Bytes* bytes = (*fields)[2].bytes();
    if (!width || !height || !bytes) return std::nullopt;
    if (*width <= 0 || *height <= 0 || *width > maxSide || *height > maxSide) return std::nullopt;
    // Both sides are checked first, as a sender's huge numbers could overflow this product.
    const auto pixels = static_cast<std::size_t>(*width * *height);
    // The loop below reads without bounds checks and relies on this exact match: 16 by 16 needs
    // 1024 bytes.
    if (bytes->size() != pixels * 4) return std::nullopt;

    IconPixmap pixmap{static_cast<int>(*width), static_cast<int>(*height), {}};
    pixmap.argb.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = bytes->data() + i * 4;
        // Alpha comes first: the bytes 80 FF 00 00 give 0x80FF0000, whatever the machine's own
        // byte order.
        pixmap.argb[i] = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                         std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
    }
    return pixmap;
}

}  // namespace

std::vector<IconPixmap> decode(const BusValue& value) {
    std::vector<IconPixmap> pixmaps;
    const BusList* entries = value.list();
    if (!entries) return pixmaps;
    for (const BusValue& entry : *entries) {
        // Only decoded pixmaps count towards the limit; rejected entries use up no place.
        if (pixmaps.size() == maxCount) break;
        if (auto pixmap = decodeOne(entry)) pixmaps.push_back(std::move(*pixmap));
    }
    return pixmaps;
}

std::optional<IconPixmap> best(const std::vector<IconPixmap>& pixmaps, int side) {
    const auto sizeOf = [](const IconPixmap& p) { return std::max(p.width, p.height); };
    const IconPixmap* largestFitting = nullptr;
    const IconPixmap* smallest = nullptr;
    for (const IconPixmap& pixmap : pixmaps) {
        if (!smallest || sizeOf(pixmap) < sizeOf(*smallest)) smallest = &pixmap;
        if (sizeOf(pixmap) <= side && (!largestFitting || sizeOf(pixmap) > sizeOf(*largestFitting)))
            largestFitting = &pixmap;
    }
    // With sizes 16, 22 and 48, a side of 24 picks 22, and a side of 10, which none fits, picks
    // 16. Among equal sizes the earlier one wins.
    const IconPixmap* chosen = largestFitting ? largestFitting : smallest;
    if (!chosen) return std::nullopt;
    return *chosen;
}

}  // namespace velomar::IconPixmaps
