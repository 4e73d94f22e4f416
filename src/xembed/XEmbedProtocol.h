#pragma once

#include <cstdint>

// The numbers of the freedesktop System Tray Protocol and of XEmbed, as the protocols
// define them.
namespace velomar::xembed::Protocol {

// _NET_SYSTEM_TRAY_OPCODE messages.
inline constexpr std::uint32_t requestDock = 0;
inline constexpr std::uint32_t beginMessage = 1;
inline constexpr std::uint32_t cancelMessage = 2;

// _NET_SYSTEM_TRAY_ORIENTATION.
inline constexpr std::uint32_t orientationHorizontal = 0;

// _XEMBED messages.
inline constexpr std::uint32_t embeddedNotify = 0;
inline constexpr std::uint32_t version = 0;

// _XEMBED_INFO flags.
inline constexpr std::uint32_t flagMapped = 1U << 0;

}  // namespace velomar::xembed::Protocol
