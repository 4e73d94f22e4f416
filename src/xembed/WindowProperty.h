#pragma once

#include "platform/Image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The properties of a docked window and its picture, decoded from what the server
// returned. A window belongs to any client, so every value is bounded and checked here.
namespace velomar::xembed::WindowProperty {

// Texts longer than this are cut (at a character's start).
inline constexpr std::size_t maxTextBytes = 256;

struct XEmbedInfo {
    std::uint32_t version = 0;
    std::uint32_t flags = 0;
    bool mapped() const;
};

// _XEMBED_INFO: two 32-bit values; absent when the property holds anything else.
std::optional<XEmbedInfo> xembedInfo(std::uint8_t format, std::span<const std::uint8_t> value);

// _NET_WM_PID: a positive process id.
std::optional<int> processID(std::uint8_t format, std::span<const std::uint8_t> value);

// WM_CLASS: the instance and the class name, each ended by a NUL.
struct WmClass {
    std::string instance;
    std::string className;
    friend bool operator==(const WmClass&, const WmClass&) = default;
};
WmClass wmClass(std::span<const std::uint8_t> value);

// _NET_WM_NAME (UTF-8; invalid sequences are dropped) or WM_NAME (`latin1`: the STRING
// type's ISO 8859-1, turned into UTF-8), up to the first NUL and maxTextBytes.
std::string text(std::span<const std::uint8_t> value, bool latin1);

// What GetImage returned for a window of `width` × `height` (ZPixmap): 32 bits a pixel,
// rows padded to `scanlinePad` bits, in the server's byte order (`lsbFirst`). Depth 32
// is premultiplied ARGB, depth 24 opaque RGB. Absent for any other layout, or when the
// data is shorter than the picture.
std::optional<ImagePixels> pixels(std::span<const std::uint8_t> data, int width, int height,
                                  std::uint8_t depth, std::uint8_t bitsPerPixel,
                                  std::uint8_t scanlinePad, bool lsbFirst);

}  // namespace velomar::xembed::WindowProperty
