/*
 * Turns lists of windows into depths, property values and pixels over XCB. A method first sends
 * its requests and stores the cookies, then takes the replies in the same order; pictures does
 * this twice, because the size of an image request depends on the geometry read before it. A
 * failed request gives a null reply, which becomes a missing entry or an empty field. Between
 * calls the reader keeps just the connection and the atoms.
 */
#include "xembed/IconReader.h"

#include "xembed/XcbReply.h"

#include <algorithm>

namespace velomar::xembed {

namespace {

// Counted in four-byte units, as the protocol does: at most 4096 bytes of a value are read, and a
// longer one arrives cut off there.
constexpr std::uint32_t propertyReadWords = 1024;

// A property copied out of its reply. The format is the item size in bits (8, 16 or 32), and it
// has to be checked before the bytes are interpreted.
struct PropertyValue {
    std::uint8_t format = 0;
    xcb_atom_t type = XCB_ATOM_NONE;
    std::vector<std::uint8_t> bytes;
};

// Waits for one reply and copies its value, which lies inside the reply's own memory. Nothing
// comes back for a failed request or for a property the window lacks, which the server reports as
// type None. A property whose type differs from the one asked for does come back, with its real
// type and format but no bytes.
std::optional<PropertyValue> take(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    auto reply = owned(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
    const auto* value = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
    const int length = std::max(0, xcb_get_property_value_length(reply.get()));
    return PropertyValue{reply->format, reply->type,
                         std::vector<std::uint8_t>(value, value + length)};
}

}  // namespace

IconReader::IconReader(xcb_connection_t* connection, const Atoms& atoms)
    : connection_(connection), atoms_(atoms) {}

// Sends the request without waiting. The first 0 leaves the property in place after reading, the
// second starts at its beginning.
xcb_get_property_cookie_t IconReader::ask(WindowId window, xcb_atom_t property,
                                          xcb_atom_t type) const {
    return xcb_get_property(connection_, 0, window, property, type, 0, propertyReadWords);
}

std::vector<IconReader::Embeddable> IconReader::embeddable(
    std::span<const WindowId> windows) const {
    struct Asked {
        xcb_get_geometry_cookie_t geometry;
        xcb_get_window_attributes_cookie_t attributes;
    };
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    for (const WindowId window : windows)
        asked.push_back({xcb_get_geometry(connection_, window),
                         xcb_get_window_attributes(connection_, window)});
    std::vector<Embeddable> result;
    // Both replies are taken before either is tested, so that a window with one failure leaves no
    // reply waiting in the connection.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto geometry = owned(xcb_get_geometry_reply(connection_, asked[i].geometry, nullptr));
        auto attributes =
            owned(xcb_get_window_attributes_reply(connection_, asked[i].attributes, nullptr));
        if (geometry && attributes && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            result.push_back({windows[i], geometry->depth, attributes->visual});
    }
    return result;
}

std::vector<IconReader::Properties> IconReader::properties(
    std::span<const Request> requests) const {
    struct Asked {
        // A set cookie means that the request was sent, and the second loop goes by that. The two
        // names are sent together, so testing netWmName covers wmName too.
        std::optional<xcb_get_property_cookie_t> info, pid, wmClass, netWmName, wmName;
    };
    std::vector<Asked> asked(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Request& request = requests[i];
        if (request.fields & info)
            asked[i].info = ask(request.window, atoms_.xembedInfo, XCB_GET_PROPERTY_TYPE_ANY);
        if (request.fields & owner) {
            asked[i].pid = ask(request.window, atoms_.netWmPid, XCB_ATOM_CARDINAL);
            asked[i].wmClass = ask(request.window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        }
        if (request.fields & name) {
            asked[i].netWmName = ask(request.window, atoms_.netWmName, atoms_.utf8String);
            // Older programs store this name in various encodings, so any type is accepted and the
            // reply's type decides later how the bytes are decoded.
            asked[i].wmName = ask(request.window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
        }
    }
    std::vector<Properties> result(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        Properties& read = result[i];
        read.window = requests[i].window;
        read.fields = requests[i].fields;
        if (asked[i].info) {
            if (auto value = take(connection_, *asked[i].info))
                read.info = WindowProperty::xembedInfo(value->format, value->bytes);
        }
        if (asked[i].pid) {
            if (auto value = take(connection_, *asked[i].pid))
                read.pid = WindowProperty::processID(value->format, value->bytes);
        }
        if (asked[i].wmClass) {
            if (auto value = take(connection_, *asked[i].wmClass); value && value->format == 8)
                read.wmClass = WindowProperty::wmClass(value->bytes);
        }
        if (asked[i].netWmName) {
            // Both are taken, whichever is used: every reply asked for must be read.
            const auto utf8 = take(connection_, *asked[i].netWmName);
            const auto legacy = take(connection_, *asked[i].wmName);
            if (utf8 && utf8->format == 8) read.name = WindowProperty::text(utf8->bytes, false);
            // The older name also steps in when the newer one exists but decodes to nothing. The
            // flag is true unless the property says that it is UTF-8.
            if (read.name.empty() && legacy && legacy->format == 8)
                read.name = WindowProperty::text(legacy->bytes, legacy->type != atoms_.utf8String);
        }
    }
    return result;
}

std::vector<IconReader::Picture> IconReader::pictures(std::span<const WindowId> windows,
                                                      int side) const {
    std::vector<xcb_get_geometry_cookie_t> geometries;
    geometries.reserve(windows.size());
    for (const WindowId window : windows)
        geometries.push_back(xcb_get_geometry(connection_, window));
    struct Asked {
        WindowId window;
        int width;
        int height;
        xcb_get_image_cookie_t image;
    };
    std::vector<Asked> asked;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto geometry = owned(xcb_get_geometry_reply(connection_, geometries[i], nullptr));
        if (!geometry) continue;
        // An image rectangle reaching past the window is refused by the server, so the window's
        // size limits it: a 64 × 20 window with a side of 32 is read as 32 × 20.
        const int width = std::min<int>(geometry->width, side);
        const int height = std::min<int>(geometry->height, side);
        asked.push_back({windows[i], width, height,
                         xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, windows[i], 0, 0,
                                       static_cast<std::uint16_t>(width),
                                       static_cast<std::uint16_t>(height), ~0U)});
    }
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    std::vector<Picture> result;
    for (const Asked& picture : asked) {
        auto image = owned(xcb_get_image_reply(connection_, picture.image, nullptr));
        // This also drops a window that was unmapped, or that shrank after its geometry was read.
        if (!image) continue;
        std::uint8_t bitsPerPixel = 0;
        std::uint8_t scanlinePad = 0;
        // The image reply tells only its depth. How many bits a pixel takes in memory and how rows
        // are padded stand in the server's format list: depth 24, for one, is commonly stored in
        // 32 bits. Both stay 0 for a depth that is not listed.
        for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0;
             xcb_format_next(&formats)) {
            if (formats.data->depth == image->depth) {
                bitsPerPixel = formats.data->bits_per_pixel;
                scanlinePad = formats.data->scanline_pad;
            }
        }
        auto pixels = WindowProperty::pixels(
            std::span<const std::uint8_t>(
                xcb_get_image_data(image.get()),
                static_cast<std::size_t>(std::max(0, xcb_get_image_data_length(image.get())))),
            picture.width, picture.height, image->depth, bitsPerPixel, scanlinePad,
            setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST);
        if (pixels) result.push_back({picture.window, std::move(*pixels)});
    }
    return result;
}

}  // namespace velomar::xembed
