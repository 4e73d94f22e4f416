/*
 * Decodes raw X11 property bytes and window image data into checked values. The numeric and pixel
 * decoders test format, size and layout before they read, and answer nullopt on a mismatch. The
 * text decoders do not fail: they stop at a NUL, drop malformed UTF-8 and cut at the size limit,
 * and the class decoder splits its value and passes both halves through the text one. Nothing is
 * kept between calls.
 */
#include "xembed/WindowProperty.h"

#include "xembed/XEmbedProtocol.h"

#include <algorithm>
#include <cstring>

namespace velomar::xembed::WindowProperty {

namespace {

// The server sends property values in our own byte order.
std::uint32_t word(std::span<const std::uint8_t> value, std::size_t index) {
    // Copied rather than read through a cast pointer, as the bytes need not be aligned for a
    // 32-bit read. Callers must have checked that the span holds index * 4 + 4 bytes.
    std::uint32_t result = 0;
    std::memcpy(&result, value.data() + index * 4, 4);
    return result;
}

std::size_t untilNul(std::span<const std::uint8_t> value) {
    // Without a NUL this gives the full size, which is still a valid length for first(); wmClass
    // reads that result as "no separator".
    const auto end = std::find(value.begin(), value.end(), std::uint8_t{0});
    return static_cast<std::size_t>(end - value.begin());
}

// The length of the valid UTF-8 sequence at `at`, or 0.
std::size_t sequenceLength(std::span<const std::uint8_t> bytes, std::size_t at) {
    const std::uint8_t lead = bytes[at];
    std::size_t length = 0;
    std::uint32_t min = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the value is refused before its continuation bytes are
    // read.
    if (at + length > bytes.size()) return 0;
    // The shift leaves just the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3, 0x07
    // for 4. For C3 A9 that is 3, then (3 << 6) | 0x29 = 0xE9.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((bytes[at + i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (bytes[at + i] & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below 0x80), surrogates, and codes past the end
    // of Unicode.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

std::uint32_t unpremultiplied(std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    // Also keeps the division below from dividing by zero.
    if (alpha == 0) return 0;
    if (alpha == 0xFF) return argb;
    const auto channel = [alpha](std::uint32_t value) {
        // Half of alpha is added to round to nearest: 64 at alpha 128 gives (16320 + 64) / 128 =
        // 128. A channel larger than its alpha would exceed 255 and spill into its neighbour, so
        // it is capped.
        return std::min<std::uint32_t>(0xFF, (value * 0xFF + alpha / 2) / alpha);
    };
    return (alpha << 24) | (channel((argb >> 16) & 0xFF) << 16) |
           (channel((argb >> 8) & 0xFF) << 8) | channel(argb & 0xFF);
}

}  // namespace

bool XEmbedInfo::mapped() const { return (flags & Protocol::flagMapped) != 0; }

std::optional<XEmbedInfo> xembedInfo(std::uint8_t format, std::span<const std::uint8_t> value) {
    if (format != 32 || value.size() < 8) return std::nullopt;
    return XEmbedInfo{word(value, 0), word(value, 1)};
}

std::optional<int> processID(std::uint8_t format, std::span<const std::uint8_t> value) {
    if (format != 32 || value.size() < 4) return std::nullopt;
    const std::uint32_t pid = word(value, 0);
    // The upper bound also keeps the cast to int from turning negative.
    if (pid == 0 || pid > 0x3FFFFFFF) return std::nullopt;
    return static_cast<int>(pid);
}

WmClass wmClass(std::span<const std::uint8_t> value) {
    WmClass result;
    const std::size_t first = untilNul(value);
    result.instance = text(value.first(first), true);
    // For "player\0Player\0" first is 6 and the class starts at 7. A NUL as the last byte leaves
    // an empty, still valid subspan; no NUL at all leaves className empty.
    if (first < value.size()) result.className = text(value.subspan(first + 1), true);
    return result;
}

std::string text(std::span<const std::uint8_t> value, bool latin1) {
    value = value.first(untilNul(value));
    std::string result;
    result.reserve(std::min(value.size(), maxTextBytes));
    for (std::size_t at = 0; at < value.size();) {
        if (latin1) {
            const std::uint8_t byte = value[at++];
            if (byte < 0x80) {
                if (result.size() + 1 > maxTextBytes) break;
                result.push_back(static_cast<char>(byte));
            } else {
                // A Latin-1 byte from 0x80 up takes two bytes in UTF-8, so 0xE9 becomes C3 A9.
                // Both must fit, or the cut would split the character.
                if (result.size() + 2 > maxTextBytes) break;
                result.push_back(static_cast<char>(0xC0 | (byte >> 6)));
                result.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
            }
            continue;
        }
        const std::size_t length = sequenceLength(value, at);
        if (length == 0) {
            // Skips a single byte, so a valid character right after a broken one is still found.
            ++at;
            continue;
        }
        if (result.size() + length > maxTextBytes) break;
        result.append(reinterpret_cast<const char*>(value.data() + at), length);
        at += length;
    }
    return result;
}

std::optional<ImagePixels> pixels(std::span<const std::uint8_t> data, int width, int height,
                                  std::uint8_t depth, std::uint8_t bitsPerPixel,
                                  std::uint8_t scanlinePad, bool lsbFirst) {
    if (width <= 0 || height <= 0 || bitsPerPixel != 32 || (depth != 24 && depth != 32))
        return std::nullopt;
    // A zero pad would divide by zero below.
    if (scanlinePad == 0 || scanlinePad % 8 != 0) return std::nullopt;
    const std::size_t padBytes = scanlinePad / 8;
    // Rounds the row up to a multiple of the pad: 3 pixels are 12 bytes, which stay 12 with a
    // 32-bit pad and become 16 with a 64-bit one.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(width) * 4 + padBytes - 1) / padBytes * padBytes;
    // Dividing avoids the overflow that rowBytes * height could meet. The last row must have its
    // padding too.
    if (data.size() / rowBytes < static_cast<std::size_t>(height)) return std::nullopt;
    ImagePixels result;
    result.width = width;
    result.height = height;
    result.argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = data.data() + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            // Built byte by byte, so the result does not depend on this machine's own byte order.
            const std::uint32_t value =
                lsbFirst ? (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) |
                               (std::uint32_t{p[1]} << 8) | p[0]
                         : (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                               (std::uint32_t{p[2]} << 8) | p[3];
            // At depth 24 the top byte is not alpha, so it is replaced by full opacity.
            result.argb[static_cast<std::size_t>(y) * width + x] =
                depth == 32 ? unpremultiplied(value) : (0xFF000000U | (value & 0x00FFFFFFU));
        }
    }
    return result;
}

}  // namespace velomar::xembed::WindowProperty
