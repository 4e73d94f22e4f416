/*
 * Turns one raw 32-byte X event into a TrayEvent value, keeping no state and asking the server
 * nothing. decodeEvent checks the length, picks the event by its type byte and copies the bytes
 * into the matching xcb struct; client messages pass through a further filter for dock requests.
 * Atoms and the Damage base differ per server, so they come in through EventCodes, where zero
 * means unknown and must match nothing.
 */
#include "xembed/TrayEvent.h"

#include "xembed/XEmbedProtocol.h"

#include <xcb/damage.h>
#include <xcb/xproto.h>

#include <cstring>

namespace velomar::xembed {

namespace {

constexpr std::size_t eventSize = 32;

template <typename Event>
Event as(std::span<const std::uint8_t> bytes) {
    // Keeps the copy below within the 32 bytes that decodeEvent has checked for.
    static_assert(sizeof(Event) <= eventSize);
    Event event;
    // Copied rather than cast, since a byte span promises no alignment for Event.
    std::memcpy(&event, bytes.data(), sizeof event);
    return event;
}

TrayEvent clientMessage(const xcb_client_message_event_t& message, const EventCodes& codes) {
    // Format 32 is what makes data32 the right view of the payload.
    if (codes.trayOpcode == 0 || message.type != codes.trayOpcode || message.format != 32)
        return TrayEvents::Ignored{};
    // Balloon messages (begin, cancel and their data) are left unanswered: an icon Velomar
    // embeds is drawn in no place where a balloon could point.
    if (message.data.data32[1] != Protocol::requestDock) return TrayEvents::Ignored{};
    const WindowId window = message.data.data32[2];
    if (window == XCB_WINDOW_NONE) return TrayEvents::Ignored{};
    return TrayEvents::DockRequest{window};
}

}  // namespace

TrayEvent decodeEvent(std::span<const std::uint8_t> bytes, const EventCodes& codes) {
    if (bytes.size() < eventSize) return TrayEvents::Ignored{};
    // The top bit marks an event another client sent; it means the same.
    const std::uint8_t type = bytes[0] & 0x7F;
    // XCB_DAMAGE_NOTIFY is 0, so without the zero test an X error, whose first byte is 0, would
    // pass for damage where the extension is absent.
    if (codes.damageFirstEvent != 0 && type == codes.damageFirstEvent + XCB_DAMAGE_NOTIFY) {
        const auto event = as<xcb_damage_notify_event_t>(bytes);
        return TrayEvents::Damaged{event.drawable, event.damage};
    }
    switch (type) {
        case XCB_CLIENT_MESSAGE:
            return clientMessage(as<xcb_client_message_event_t>(bytes), codes);
        case XCB_SELECTION_CLEAR: {
            const auto event = as<xcb_selection_clear_event_t>(bytes);
            if (codes.traySelection == 0 || event.selection != codes.traySelection)
                return TrayEvents::Ignored{};
            return TrayEvents::SelectionLost{event.owner};
        }
        case XCB_DESTROY_NOTIFY:
            return TrayEvents::Destroyed{as<xcb_destroy_notify_event_t>(bytes).window};
        case XCB_REPARENT_NOTIFY: {
            const auto event = as<xcb_reparent_notify_event_t>(bytes);
            return TrayEvents::Reparented{event.window, event.parent};
        }
        case XCB_MAP_REQUEST:
            return TrayEvents::MapRequest{as<xcb_map_request_event_t>(bytes).window};
        case XCB_CONFIGURE_REQUEST:
            return TrayEvents::ConfigureRequest{as<xcb_configure_request_event_t>(bytes).window};
        case XCB_PROPERTY_NOTIFY: {
            const auto event = as<xcb_property_notify_event_t>(bytes);
            if (codes.xembedInfo != 0 && event.atom == codes.xembedInfo)
                return TrayEvents::PropertyChanged{event.window,
                                                   TrayEvents::PropertyChanged::Which::xembedInfo};
            // WM_NAME is a predefined atom and needs no zero test. Deleting a property is reported
            // like setting it, as the event's state is not looked at.
            if (event.atom == XCB_ATOM_WM_NAME ||
                (codes.netWmName != 0 && event.atom == codes.netWmName))
                return TrayEvents::PropertyChanged{event.window,
                                                   TrayEvents::PropertyChanged::Which::name};
            return TrayEvents::Ignored{};
        }
        default:
            return TrayEvents::Ignored{};
    }
}

}  // namespace velomar::xembed
