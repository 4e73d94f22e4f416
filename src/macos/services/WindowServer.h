#pragma once

#include "platform/Identifiers.h"
#include "platform/Value.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velomar {

// Window list options, by their platform values.
namespace window_list_option {
inline constexpr std::uint32_t all = 0;
inline constexpr std::uint32_t onScreenOnly = 1;
inline constexpr std::uint32_t onScreenAboveWindow = 2;
inline constexpr std::uint32_t onScreenBelowWindow = 4;
inline constexpr std::uint32_t includingWindow = 8;
inline constexpr std::uint32_t excludeDesktopElements = 16;
}  // namespace window_list_option

// Keys of a window description.
namespace window_key {
inline constexpr std::string_view number = "kCGWindowNumber";
inline constexpr std::string_view ownerPID = "kCGWindowOwnerPID";
inline constexpr std::string_view bounds = "kCGWindowBounds";
inline constexpr std::string_view layer = "kCGWindowLayer";
inline constexpr std::string_view ownerName = "kCGWindowOwnerName";
}  // namespace window_key

// The layer status item windows live on.
inline constexpr std::int64_t statusWindowLayer = 25;

// The window server's window list. Descriptions come back loosely typed: an array
// of dictionaries keyed by `window_key`, bounds as a rectangle dictionary, in
// window-server coordinates (top-left origin, y down). Answers are snapshots.
// Thread safety: may be called from any thread.
class WindowServer {
public:
    virtual ~WindowServer() = default;

    // The list in front-to-back order; absent when the server cannot answer.
    virtual std::optional<Value> copyWindowInfo(std::uint32_t option, WindowID relativeTo) = 0;
    // Descriptions of the given windows; windows that no longer exist are left out.
    virtual std::optional<Value> createDescriptionFromArray(std::span<const WindowID> windows) = 0;
};

}  // namespace velomar
