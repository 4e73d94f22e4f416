#pragma once

#include <cstdint>
#include <span>
#include <variant>

namespace velomar::xembed {

using WindowId = std::uint32_t;

// What decoding needs to know of the server's numbering: the atoms it interned for us and
// where the Damage extension's events start.
struct EventCodes {
    std::uint32_t trayOpcode = 0;     // _NET_SYSTEM_TRAY_OPCODE
    std::uint32_t traySelection = 0;  // _NET_SYSTEM_TRAY_S<screen>
    std::uint32_t xembedInfo = 0;     // _XEMBED_INFO
    std::uint32_t netWmName = 0;      // _NET_WM_NAME
    // Zero when the server has no Damage.
    std::uint8_t damageFirstEvent = 0;
};

// The events of the X connection that the tray manager acts on, decoded from the wire.
namespace TrayEvents {
// Anything else (balloon messages among them: their texts would show nowhere).
struct Ignored {
    friend bool operator==(const Ignored&, const Ignored&) = default;
};
struct DockRequest {
    WindowId window = 0;
    friend bool operator==(const DockRequest&, const DockRequest&) = default;
};
// Another client took our selection.
struct SelectionLost {
    WindowId owner = 0;
    friend bool operator==(const SelectionLost&, const SelectionLost&) = default;
};
struct Destroyed {
    WindowId window = 0;
    friend bool operator==(const Destroyed&, const Destroyed&) = default;
};
struct Reparented {
    WindowId window = 0;
    WindowId parent = 0;
    friend bool operator==(const Reparented&, const Reparented&) = default;
};
// A docked window maps itself, or wants another size: its container redirects both.
struct MapRequest {
    WindowId window = 0;
    friend bool operator==(const MapRequest&, const MapRequest&) = default;
};
struct ConfigureRequest {
    WindowId window = 0;
    friend bool operator==(const ConfigureRequest&, const ConfigureRequest&) = default;
};
struct PropertyChanged {
    enum class Which : std::uint8_t { xembedInfo, name };
    WindowId window = 0;
    Which which = Which::name;
    friend bool operator==(const PropertyChanged&, const PropertyChanged&) = default;
};
// The window's picture changed.
struct Damaged {
    WindowId drawable = 0;
    std::uint32_t damage = 0;
    friend bool operator==(const Damaged&, const Damaged&) = default;
};
}  // namespace TrayEvents

using TrayEvent =
    std::variant<TrayEvents::Ignored, TrayEvents::DockRequest, TrayEvents::SelectionLost,
                 TrayEvents::Destroyed, TrayEvents::Reparented, TrayEvents::MapRequest,
                 TrayEvents::ConfigureRequest, TrayEvents::PropertyChanged, TrayEvents::Damaged>;

// Decodes one event as the X connection hands it over (32 bytes; anything shorter, and
// every event not listed above, is Ignored). Any client can send us any event, so nothing
// here trusts a field beyond its wire size.
TrayEvent decodeEvent(std::span<const std::uint8_t> bytes, const EventCodes& codes);

}  // namespace velomar::xembed
