#pragma once

#include "platform/Image.h"
#include "xembed/TrayEvent.h"
#include "xembed/WindowProperty.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velomar::xembed {

// Reads what the tray needs of icon windows, for many windows at once: every request of a
// batch is sent before the first reply is taken, so that a batch costs the main thread one
// round trip to the server, not one per window and property. Windows belong to any
// client: one that is gone meanwhile is simply missing from the answer.
class IconReader {
public:
    struct Atoms {
        xcb_atom_t xembedInfo = XCB_ATOM_NONE;
        xcb_atom_t netWmPid = XCB_ATOM_NONE;
        xcb_atom_t netWmName = XCB_ATOM_NONE;
        xcb_atom_t utf8String = XCB_ATOM_NONE;
    };

    // What to read of a window's properties.
    enum Field : unsigned {
        // _XEMBED_INFO.
        info = 1U << 0,
        // _NET_WM_PID and WM_CLASS.
        owner = 1U << 1,
        // _NET_WM_NAME, else WM_NAME.
        name = 1U << 2,
    };
    struct Request {
        WindowId window = 0;
        unsigned fields = 0;
    };
    struct Properties {
        WindowId window = 0;
        unsigned fields = 0;
        // Absent where the window has none (an older client's) or an unusable one.
        std::optional<WindowProperty::XEmbedInfo> info;
        std::optional<int> pid;
        WindowProperty::WmClass wmClass;
        std::string name;
    };
    // A window one can embed: its depth and visual, which its container takes.
    struct Embeddable {
        WindowId window = 0;
        std::uint8_t depth = 0;
        xcb_visualid_t visual = 0;
    };
    struct Picture {
        WindowId window = 0;
        ImagePixels pixels;
    };

    IconReader(xcb_connection_t* connection, const Atoms& atoms);

    // The windows that exist and can hold a picture (InputOutput), in the order asked.
    std::vector<Embeddable> embeddable(std::span<const WindowId> windows) const;
    // The fields asked for, in the order asked; what a window lacks (all of it, for one
    // that is gone) is left empty.
    std::vector<Properties> properties(std::span<const Request> requests) const;
    // What each window shows, up to `side` × `side` pixels from its top left; windows gone,
    // or drawn in a layout that cannot be read, are missing.
    std::vector<Picture> pictures(std::span<const WindowId> windows, int side) const;

private:
    xcb_get_property_cookie_t ask(WindowId window, xcb_atom_t property, xcb_atom_t type) const;

    xcb_connection_t* connection_;
    Atoms atoms_;
};

}  // namespace velomar::xembed
