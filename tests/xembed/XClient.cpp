/*
 * Acts as a plain X client over one xcb connection, so that a test can play a tray icon's program
 * or a rival tray manager. Windows are created and changed by requests that are merely queued.
 * Methods that end in sync() return once the server has processed them, while paint() and
 * requestDock() only flush. Queries wait for a reply, and a failed one becomes a neutral value
 * such as no window, false, 0x0 or an empty list.
 */
#include "XClient.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace velomar::test {

namespace {
// libxcb hands replies over as malloc'd memory, hence free as the deleter. A null reply gives an
// empty pointer, which callers test before reading.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
    return {reply, &std::free};
}
}  // namespace

XClient::XClient(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
    // xcb_connect returns a connection object even when it fails, so the error state must be asked
    // for instead of comparing with null.
    if (xcb_connection_has_error(connection_) != 0)
        throw std::runtime_error("no X server at " + display);
    // This is the first screen's root, which matches the _S0 selection used below.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

XClient::~XClient() { xcb_disconnect(connection_); }

// The 0 (only_if_exists) makes the server create an unknown atom. Each call is a blocking round
// trip, and a failed one yields XCB_ATOM_NONE.
xcb_atom_t XClient::atom(const std::string& name) {
    auto reply = owned(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t XClient::createIcon(const IconWindow& icon) {
    const xcb_window_t window = xcb_generate_id(connection_);
    const std::uint32_t values[] = {icon.colour};
    // The window starts unmapped and nothing in this class maps it, so it appears only once
    // another client, such as the tray, does so.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, icon.width,
                      icon.height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL, values);
    if (icon.mapped) {
        // The pair is the XEMBED version and the flags, with bit 0 meaning mapped. The outer test
        // asks whether the option is present, so false still writes {0, 0}, while an absent option
        // writes no property.
        const std::uint32_t info[] = {0, *icon.mapped ? 1U : 0U};
        const xcb_atom_t xembedInfo = atom("_XEMBED_INFO");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, xembedInfo, xembedInfo, 32,
                            2, info);
    }
    if (icon.pid)
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &*icon.pid);
    // The length comes from size(), so the NUL between instance and class is sent too:
    // "icon\0Icon" must be held as 9 bytes, not cut to 4.
    if (!icon.wmClass.empty())
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(icon.wmClass.size()),
                            icon.wmClass.data());
    if (!icon.name.empty())
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"),
                            atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(icon.name.size()),
                            icon.name.data());
    // Other clients may be told of this id next, so the server must have created the window by
    // then.
    sync();
    return window;
}

void XClient::paint(xcb_window_t window, std::uint32_t colour) {
    // A new background pixel does not repaint what is already shown; the clear below does. Its
    // zero width and height stretch the area to the window's far edges.
    xcb_change_window_attributes(connection_, window, XCB_CW_BACK_PIXEL, &colour);
    xcb_clear_area(connection_, 0, window, 0, 0, 0, 0);
    xcb_flush(connection_);
}

// Rewrites only the XEMBED flag and leaves the window's real map state alone. Reacting to the
// property change is up to the embedder.
void XClient::setMapped(xcb_window_t window, bool mapped) {
    const std::uint32_t info[] = {0, mapped ? 1U : 0U};
    const xcb_atom_t xembedInfo = atom("_XEMBED_INFO");
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, xembedInfo, xembedInfo, 32, 2,
                        info);
    sync();
}

void XClient::destroy(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
    sync();
}

// Gives XCB_WINDOW_NONE both when nobody owns the selection and when the query fails.
xcb_window_t XClient::trayOwner() {
    auto reply = owned(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom("_NET_SYSTEM_TRAY_S0")), nullptr));
    return reply ? reply->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

void XClient::requestDock(xcb_window_t window) {
    const xcb_window_t owner = trayOwner();
    // Zero initialisation also clears the data words not set below, so no stray bytes are sent.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = owner;
    message.type = atom("_NET_SYSTEM_TRAY_OPCODE");
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = 0;  // SYSTEM_TRAY_REQUEST_DOCK
    message.data.data32[2] = window;
    xcb_send_event(connection_, 0, owner, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // This only sends the message. The tray acts on it later in its own process, so a caller has
    // to wait for the result, for example by watching parentOf().
    xcb_flush(connection_);
}

void XClient::takeSelection() {
    managerWindow_ = xcb_generate_id(connection_);
    // An input-only window draws nothing, and X requires depth and border 0 for it.
    // XCB_COPY_FROM_PARENT is 0, so it fits as the depth.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, managerWindow_, root_, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection_, managerWindow_, atom("_NET_SYSTEM_TRAY_S0"),
                            XCB_CURRENT_TIME);
    sync();
}

// An embedded icon reports the embedder's window here, an undocked one the root or a window
// manager's frame.
xcb_window_t XClient::parentOf(xcb_window_t window) {
    auto reply =
        owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    return reply ? reply->parent : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

bool XClient::isMapped(xcb_window_t window) {
    auto reply = owned(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    // A mapped window inside an unmapped parent is "unviewable" and still counts here, unlike in
    // shownWindowsOf().
    return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
}

std::pair<int, int> XClient::sizeOf(xcb_window_t window) {
    auto reply =
        owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    return reply ? std::pair<int, int>{reply->width, reply->height} : std::pair<int, int>{0, 0};
}

namespace {
std::vector<xcb_window_t> childrenOf(xcb_connection_t* connection, xcb_window_t window) {
    auto tree =
        owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // The ids live inside the reply, which is freed on return, so they are copied out.
    return {children, children + xcb_query_tree_children_length(tree.get())};
}
}  // namespace

// Looks at exactly two levels: with root > tray > icon the icon is tested, but the tray and
// anything inside the icon are not. A window that vanishes during the walk gives an empty list or
// property and is skipped.
std::vector<xcb_window_t> XClient::embeddedWindowsOf(std::uint32_t pid) {
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    std::vector<xcb_window_t> found;
    for (const xcb_window_t top : childrenOf(connection_, root_)) {
        for (const xcb_window_t child : childrenOf(connection_, top)) {
            auto property = owned(xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, child, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                nullptr));
            // One 32-bit value is 4 bytes. A missing property, or one of another type, has length
            // 0 and must not be read.
            if (property && xcb_get_property_value_length(property.get()) == 4 &&
                *static_cast<const std::uint32_t*>(xcb_get_property_value(property.get())) == pid)
                found.push_back(child);
        }
    }
    return found;
}

int XClient::shownWindowsOf(std::uint32_t pid) {
    auto tree =
        owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree) return 0;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    int shown = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        auto attributes = owned(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
        // Viewable means that the window and all its ancestors are mapped.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        auto property = owned(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        if (property && xcb_get_property_value_length(property.get()) == 4 &&
            *static_cast<const std::uint32_t*>(xcb_get_property_value(property.get())) == pid)
            ++shown;
    }
    return shown;
}

void XClient::sync() {
    // The server handles one connection's requests in order, so a reply to this cheap query proves
    // that the earlier ones were processed. Its content is unused.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

}  // namespace velomar::test
