/*
 * Runs an X11 system tray: it takes the tray selection, embeds the windows that ask to dock in
 * containers kept off screen, copies their pictures and passes clicks on to them. Events drive it:
 * dispatch handles a bounded number, handle updates the docked windows or notes what has to be
 * read, and the noted reads are then done in batches. Later work goes through the scheduler, where
 * a weak pointer guards against the tray's end and a sequence number against a window id that was
 * docked anew. Changes reach the owner through notifyChange, which limits their rate.
 */
#include "xembed/SystemTray.h"

#include "xembed/XEmbedProtocol.h"
#include "xembed/XcbReply.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace velomar::xembed {

namespace {

// Costs a round trip per name, which is spent only while the tray is constructed. The 0 lets the
// server create an atom it does not know yet, so None comes back only when the request fails.
xcb_atom_t intern(xcb_connection_t* connection, const std::string& name) {
    auto reply = owned(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Where containers wait: left of and above every screen, so that even a container a
// compositor draws stays out of sight.
constexpr std::int32_t offScreen = -10000;

}  // namespace

// xcb_connect returns a connection object even when it fails, and that object still has to be
// disconnected. On success the tray owns the connection and closes it in its destructor. The tray
// does not hold the selection yet: that takes a call of manage.
std::unique_ptr<SystemTray> SystemTray::connect(const char* display, Scheduler& main,
                                                Options options) {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display, &screen);
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        if (connection != nullptr) xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<SystemTray>(new SystemTray(connection, screen, main, options));
}

SystemTray::SystemTray(xcb_connection_t* connection, int screen, Scheduler& main, Options options)
    : connection_(connection), main_(main), options_(options) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screen && screens.rem > 0; ++i) xcb_screen_next(&screens);
    screen_ = screens.data;

    // Every screen has a selection of its own: on screen 0 the name is _NET_SYSTEM_TRAY_S0.
    atoms_.selection = intern(connection_, "_NET_SYSTEM_TRAY_S" + std::to_string(screen));
    atoms_.opcode = intern(connection_, "_NET_SYSTEM_TRAY_OPCODE");
    atoms_.orientation = intern(connection_, "_NET_SYSTEM_TRAY_ORIENTATION");
    atoms_.visual = intern(connection_, "_NET_SYSTEM_TRAY_VISUAL");
    atoms_.xembed = intern(connection_, "_XEMBED");
    atoms_.xembedInfo = intern(connection_, "_XEMBED_INFO");
    atoms_.manager = intern(connection_, "MANAGER");
    atoms_.netWmPid = intern(connection_, "_NET_WM_PID");
    atoms_.netWmName = intern(connection_, "_NET_WM_NAME");
    atoms_.utf8String = intern(connection_, "UTF8_STRING");
    // decodeEvent sees only an event's bytes and these codes, so the atoms it compares with are
    // copied here.
    codes_.trayOpcode = atoms_.opcode;
    codes_.traySelection = atoms_.selection;
    codes_.xembedInfo = atoms_.xembedInfo;
    codes_.netWmName = atoms_.netWmName;
    reader_.emplace(connection_, IconReader::Atoms{atoms_.xembedInfo, atoms_.netWmPid,
                                                   atoms_.netWmName, atoms_.utf8String});

    // These extensions want their version negotiated before any other request, so an extension
    // counts as usable only once that reply has come.
    if (const auto* data = xcb_get_extension_data(connection_, &xcb_composite_id);
        data && data->present) {
        auto version = owned(xcb_composite_query_version_reply(
            connection_, xcb_composite_query_version(connection_, 0, 4), nullptr));
        composite_ = version != nullptr;
    }
    if (const auto* data = xcb_get_extension_data(connection_, &xcb_damage_id);
        data && data->present) {
        auto version = owned(xcb_damage_query_version_reply(
            connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        // The server assigns extension event numbers at run time. announce creates damage objects
        // only when this one is not 0.
        if (version) codes_.damageFirstEvent = data->first_event;
    }
    if (const auto* data = xcb_get_extension_data(connection_, &xcb_test_id);
        data && data->present) {
        auto version = owned(xcb_test_get_version_reply(
            connection_, xcb_test_get_version(connection_, 2, 2), nullptr));
        xtest_ = version != nullptr;
    }
    // The root tells us when a manager's window goes (its DestroyNotify comes through the
    // window's own mask, set in watchOwner).
    send();
}

// The icons go back to the root first, while the connection still works. Events set aside were
// already taken from XCB, so they are freed here.
SystemTray::~SystemTray() {
    release();
    for (xcb_generic_event_t* event : setAside_) std::free(event);
    xcb_disconnect(connection_);
}

int SystemTray::fileDescriptor() const { return xcb_get_file_descriptor(connection_); }

// Finds a 32-bit TrueColor visual with eight bits each for red, green and blue in the lower 24,
// which leaves the top byte for alpha. 0 means that the screen has none, and manage then
// advertises no visual.
xcb_visualid_t SystemTray::argbVisual() const {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen_); depths.rem > 0;
         xcb_depth_next(&depths)) {
        if (depths.data->depth != 32) continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& visual = *visuals.data;
            if (visual._class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.red_mask == 0xFF0000 &&
                visual.green_mask == 0x00FF00 && visual.blue_mask == 0x0000FF)
                return visual.visual_id;
        }
    }
    return 0;
}

// Blocks until the first PropertyNotify for window_, so the window must exist and have the
// property mask set. A notice from manage's own property writes ends the wait as well, since it
// carries a server time just the same. Other events met on the way are kept in order in setAside_,
// which nextEvent empties first, so none is lost or overtaken.
xcb_timestamp_t SystemTray::serverTime() {
    // A zero-length append changes nothing but brings a PropertyNotify with the server's time.
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, atoms_.orientation,
                        XCB_ATOM_CARDINAL, 32, 0, nullptr);
    send();
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
        // The top bit only marks events sent by a client; without it the type remains.
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notify->window == window_) {
                const xcb_timestamp_t time = notify->time;
                std::free(event);
                return time;
            }
        }
        setAside_.push_back(event);
    }
    // No event at all means that the connection broke.
    return XCB_CURRENT_TIME;
}

// Structure events on the owner's window bring its DestroyNotify, upon which handle calls manage
// again. That is how the tray takes over once another one ends.
void SystemTray::watchOwner(xcb_window_t owner) {
    foreignOwner_ = owner;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, owner, XCB_CW_EVENT_MASK, &mask);
    // It may have gone before the mask was set: asked again once the server has it.
    send();
}

// Takes the selection when nobody holds it and returns whether this tray manages now. After a
// false with another owner found, that owner is watched and the attempt repeats by itself when its
// window goes. After a false from a failed reply nothing is watched, and a further attempt needs a
// new call.
bool SystemTray::manage() {
    if (managing()) return true;
    auto owner = owned(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atoms_.selection), nullptr));
    if (!owner) return false;
    if (owner->owner != XCB_WINDOW_NONE) {
        watchOwner(owner->owner);
        // Gone between the two requests: its DestroyNotify was missed, so look once more.
        auto again = owned(xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, atoms_.selection), nullptr));
        if (!again || again->owner != XCB_WINDOW_NONE) {
            // Waiting for the replies may have moved events, the owner's DestroyNotify among them,
            // into XCB's queue, where the file descriptor no longer announces them.
            dispatchLater();
            return false;
        }
    }
    foreignOwner_ = XCB_WINDOW_NONE;

    // The window is never seen: it owns the selection and carries the tray's properties. Its
    // attribute values stand in the order of their mask bits, override-redirect, which keeps
    // window managers off, before the event mask that serverTime depends on.
    window_ = xcb_generate_id(connection_);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const std::uint32_t orientation = Protocol::orientationHorizontal;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atoms_.orientation,
                        XCB_ATOM_CARDINAL, 32, 1, &orientation);
    // Icons drawn with an alpha channel keep it: their pictures show on the panel's rows.
    if (const xcb_visualid_t visual = argbVisual(); visual != 0)
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atoms_.visual,
                            XCB_ATOM_VISUALID, 32, 1, &visual);
    // ICCCM asks for a real server time here instead of CurrentTime, and the announcement below
    // has to repeat the same one.
    const xcb_timestamp_t time = serverTime();
    xcb_set_selection_owner(connection_, window_, atoms_.selection, time);
    // The request has no reply, and the server silently ignores it when the selection changed
    // hands at a later time. Only asking for the owner shows whether it worked.
    auto check = owned(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atoms_.selection), nullptr));
    if (!check || check->owner != window_) {
        // Someone was quicker.
        xcb_destroy_window(connection_, window_);
        window_ = XCB_WINDOW_NONE;
        if (check && check->owner != XCB_WINDOW_NONE) watchOwner(check->owner);
        send();
        return false;
    }
    // ICCCM: a new manager tells every client on the root.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = screen_->root;
    message.type = atoms_.manager;
    message.data.data32[0] = time;
    message.data.data32[1] = atoms_.selection;
    message.data.data32[2] = window_;
    // Programs that started before the tray learn from this message that they can dock now.
    xcb_send_event(connection_, 0, screen_->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    send();
    return true;
}

// Gives the icons back, then the selection, then destroys the window. It does nothing when the
// tray is not managing, so the destructor may call it at any time.
void SystemTray::release() {
    if (!managing()) return;
    giveUp();
    // Still ours: given up, so that the next manager needs not wait for our window to go.
    auto owner = owned(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atoms_.selection), nullptr));
    // Clearing without this test would take the selection from another manager that had got it in
    // the meantime.
    if (owner && owner->owner == window_)
        xcb_set_selection_owner(connection_, XCB_WINDOW_NONE, atoms_.selection, XCB_CURRENT_TIME);
    xcb_destroy_window(connection_, window_);
    window_ = XCB_WINDOW_NONE;
    send();
}

// Hands the icons back to the root, unmapped, and drops all records. The queries for all windows
// are sent before the first reply is awaited, which keeps the time short during which the grab
// stops every other client.
void SystemTray::giveUp() {
    if (docked_.empty()) return;
    // Nobody may move a window between the look and the move: only one still in our
    // container goes back, never one another manager embedded meanwhile.
    xcb_grab_server(connection_);
    // The pointers stay valid because docked_ is not changed until the loops are done.
    std::vector<std::pair<const Docked*, xcb_query_tree_cookie_t>> trees;
    trees.reserve(docked_.size());
    for (const auto& [window, docked] : docked_)
        trees.emplace_back(&docked, xcb_query_tree(connection_, window));
    for (const auto& [docked, cookie] : trees) {
        auto tree = owned(xcb_query_tree_reply(connection_, cookie, nullptr));
        if (!tree) continue;
        if (docked->damage != 0) xcb_damage_destroy(connection_, docked->damage);
        // Embedded elsewhere by now: only our damage object was ours to remove, the window itself
        // is left alone.
        if (tree->parent != docked->container) continue;
        const WindowId window = docked->icon.window;
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &none);
        xcb_unmap_window(connection_, window);
        xcb_reparent_window(connection_, window, screen_->root, 0, 0);
        // When a connection closes, the server maps any unmapped window in its save set, even one
        // that is back on the root. Taken out, the icon stays hidden until its program or another
        // tray shows it.
        xcb_change_save_set(connection_, XCB_SET_MODE_DELETE, window);
    }
    xcb_ungrab_server(connection_);
    // Destroying a window destroys its children too, so this has to come after the icons were
    // moved out.
    for (const auto& [window, docked] : docked_) xcb_destroy_window(connection_, docked.container);
    docked_.clear();
    notifyChange(true);
}

// Set-aside events are older than those still in XCB's queue and go first. The caller frees the
// event. Null means either an empty queue or a broken connection, which dispatch tells apart.
xcb_generic_event_t* SystemTray::nextEvent() {
    if (!setAside_.empty()) {
        xcb_generic_event_t* event = setAside_.front();
        setAside_.pop_front();
        return event;
    }
    return xcb_poll_for_event(connection_);
}

// Handles at most eventsPerTurn events and then does the reads they called for. With a limit of 50
// and 120 events waiting, three turns handle 50, 50 and 20, and other work on the main thread runs
// in between. It returns false once the connection is lost, and on every later call.
bool SystemTray::dispatch() {
    if (lost_) return false;
    bool more = true;
    for (int handled = 0; handled < options_.eventsPerTurn; ++handled) {
        xcb_generic_event_t* event = nextEvent();
        if (event == nullptr) {
            if (xcb_connection_has_error(connection_) == 0) {
                more = false;
                break;
            }
            // The server has already cleaned up after a lost connection, so only the records are
            // dropped and no request is sent.
            lost_ = true;
            window_ = XCB_WINDOW_NONE;
            dockRequests_.clear();
            if (!docked_.empty()) {
                docked_.clear();
                notifyChange(true);
            }
            return false;
        }
        const TrayEvent decoded = decodeEvent(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(event), 32),
            codes_);
        // The event is freed before it is handled, so a decoded event must not point into it.
        std::free(event);
        handle(decoded);
    }
    // What the events asked to be read, read together.
    dockRequested();
    rereadStale();
    // More is waiting: the event loop gets its turn first.
    if (more) dispatchLater();
    return true;
}

// Flushing, like waiting for a reply, can read events into XCB's queue, and an event loop that
// watches the descriptor would not wake for them. A dispatch is therefore posted with each flush.
// The chain ends by itself, since a dispatch that finds no events and nothing to read sends
// nothing.
void SystemTray::send() {
    xcb_flush(connection_);
    dispatchLater();
}

// At most one dispatch is posted at a time. The flag is cleared before dispatch runs, so that
// dispatch can post its own successor, and the weak pointer covers a tray destroyed before its
// turn comes.
void SystemTray::dispatchLater() {
    if (dispatchPosted_) return;
    dispatchPosted_ = true;
    std::weak_ptr<const bool> alive = alive_;
    main_.post([this, alive] {
        if (alive.expired()) return;
        dispatchPosted_ = false;
        dispatch();
    });
}

void SystemTray::handle(const TrayEvent& event) {
    using namespace TrayEvents;
    if (const auto* dockRequest = std::get_if<DockRequest>(&event)) {
        // Only noted here; dockRequested embeds all windows of this turn together.
        if (managing()) dockRequests_.push_back(dockRequest->window);
    } else if (std::holds_alternative<SelectionLost>(event)) {
        if (!managing()) return;
        // The icons leave before our window is destroyed: under ICCCM a new manager may wait for
        // that destruction before it starts, and would then find them free. If nobody owns the
        // selection afterwards, the tray takes it again.
        dockRequests_.clear();
        giveUp();
        xcb_destroy_window(connection_, window_);
        window_ = XCB_WINDOW_NONE;
        auto owner = owned(xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, atoms_.selection), nullptr));
        if (owner && owner->owner != XCB_WINDOW_NONE) {
            watchOwner(owner->owner);
        } else {
            manage();
        }
    } else if (const auto* destroyed = std::get_if<Destroyed>(&event)) {
        if (docked_.contains(destroyed->window)) {
            forget(destroyed->window, true);
            notifyChange(true);
        } else if (foreignOwner_ != XCB_WINDOW_NONE && destroyed->window == foreignOwner_) {
            foreignOwner_ = XCB_WINDOW_NONE;
            manage();
        }
    } else if (const auto* reparented = std::get_if<Reparented>(&event)) {
        auto found = docked_.find(reparented->window);
        // Our own move in embed also brings this notice, but it names our container as the parent
        // and is passed over.
        if (found != docked_.end() && reparented->parent != found->second.container) {
            // Its program, or another manager, took it away.
            forget(reparented->window, false);
            notifyChange(true);
        }
    } else if (const auto* mapRequest = std::get_if<MapRequest>(&event)) {
        // The container redirects its children's requests, so a program's attempt to map its icon
        // arrives here and has no effect unless it is carried out.
        if (docked_.contains(mapRequest->window)) xcb_map_window(connection_, mapRequest->window);
    } else if (const auto* configure = std::get_if<ConfigureRequest>(&event)) {
        // The tray decides an icon's size: a request for another is answered with ours.
        if (docked_.contains(configure->window)) {
            const std::uint32_t size[] = {0, 0, static_cast<std::uint32_t>(options_.iconSize),
                                          static_cast<std::uint32_t>(options_.iconSize)};
            xcb_configure_window(connection_, configure->window,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                     XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                 size);
        }
    } else if (const auto* property = std::get_if<PropertyChanged>(&event)) {
        // Read once this turn's events are handled, however often it changed meanwhile.
        auto found = docked_.find(property->window);
        if (found == docked_.end()) return;
        if (property->which == PropertyChanged::Which::xembedInfo) {
            found->second.infoStale = true;
        } else {
            found->second.nameStale = true;
        }
    } else if (const auto* damaged = std::get_if<Damaged>(&event)) {
        auto found = docked_.find(damaged->drawable);
        if (found == docked_.end()) return;
        // One notice stands for any amount of drawing, because the server sends no further one
        // until captureDue empties the damage.
        scheduleCapture(found->second);
    }
    // Within a dispatch, whose loop reads on from the queue.
    xcb_flush(connection_);
}

// Copies only the fields that were asked for: the others are empty in the answer and would wipe
// out what is known. It changes the record alone; showAsAsked then acts on the window.
void SystemTray::apply(Docked& docked, const IconReader::Properties& read) {
    if (read.fields & IconReader::info) {
        // A window without _XEMBED_INFO is an older client's, shown as it docks.
        docked.icon.shown = !read.info || read.info->mapped();
        docked.xembedVersion = read.info ? read.info->version : Protocol::version;
    }
    if (read.fields & IconReader::owner) {
        docked.icon.pid = read.pid;
        docked.icon.wmClass = read.wmClass;
    }
    if (read.fields & IconReader::name) docked.icon.name = read.name;
}

// Follows the window's own wish to be seen or hidden. Without Damage no notice of drawing can
// come, so the picture is requested right away.
void SystemTray::showAsAsked(Docked& docked) {
    if (docked.icon.shown) {
        xcb_map_window(connection_, docked.icon.window);
        // Mapped, it is drawn, which Damage tells: read before that, it would show nothing
        // yet and hold its real picture back for a capture interval.
        if (docked.damage == 0) scheduleCapture(docked);
    } else {
        xcb_unmap_window(connection_, docked.icon.window);
    }
}

// Reads once per window whatever its events marked as changed. The marks are cleared before the
// read, so a change that arrives later sets them again for the next turn.
void SystemTray::rereadStale() {
    std::vector<IconReader::Request> requests;
    for (auto& [window, docked] : docked_) {
        const unsigned fields =
            (docked.infoStale ? IconReader::info : 0U) | (docked.nameStale ? IconReader::name : 0U);
        if (fields != 0) requests.push_back({window, fields});
        docked.infoStale = docked.nameStale = false;
    }
    if (requests.empty()) return;
    bool listChanged = false;
    for (const IconReader::Properties& read : reader_->properties(requests)) {
        // The window is sure to be found: waiting for replies handles no events, so docked_ is the
        // same as when the requests were gathered.
        Docked& docked = docked_.at(read.window);
        const bool wasListed = listed(docked);
        apply(docked, read);
        if (read.fields & IconReader::info) showAsAsked(docked);
        // An icon that enters or leaves the list is announced at the list's interval, any other
        // change at the ordinary one.
        listChanged = listChanged || listed(docked) != wasListed;
    }
    notifyChange(listChanged);
    send();
}

// Embeds the windows that asked to dock. The queue is emptied first, so a request that is skipped
// or over the limit is dropped, not tried again.
void SystemTray::dockRequested() {
    if (dockRequests_.empty()) return;
    std::vector<WindowId> asked = std::exchange(dockRequests_, {});
    // Never the root, nor a window of this connection (a container, the selection's):
    // embedding those would take the screen or the tray itself apart. A window asked for
    // twice is docked once.
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    std::vector<WindowId> windows;
    for (const WindowId window : asked) {
        // Accepted windows count towards the limit before they are docked: with a limit of 32 and
        // 30 icons docked, two new ones pass and the rest of the queue is dropped.
        if (docked_.size() + windows.size() >= options_.maxIcons) break;
        // The bits outside the mask tell which client created a window. With base 0x2000000 and
        // mask 0x1FFFFF, window 0x2000007 reduces to the base and is ours, while 0x2400007 gives
        // 0x2400000 and belongs to another client.
        if (window == screen_->root ||
            (window & ~setup->resource_id_mask) == setup->resource_id_base ||
            docked_.contains(window) ||
            std::find(windows.begin(), windows.end(), window) != windows.end())
            continue;
        windows.push_back(window);
    }
    if (windows.empty()) return;
    std::vector<IconReader::Request> requests;
    // Embedding comes before reading because embed selects property events: a change after the
    // read then marks the record stale and is not missed.
    for (const IconReader::Embeddable& window : reader_->embeddable(windows)) {
        embed(window);
        requests.push_back(
            {window.window, IconReader::info | IconReader::owner | IconReader::name});
    }
    bool listChanged = false;
    for (const IconReader::Properties& read : reader_->properties(requests)) {
        Docked& docked = docked_.at(read.window);
        apply(docked, read);
        announce(docked);
        listChanged = listChanged || listed(docked);
    }
    if (listChanged) notifyChange(true);
    send();
}

// Builds a container off screen and moves the icon into it, unmapped. It only sends requests and
// waits for none. announce has to follow, since it tells the program and maps the windows.
void SystemTray::embed(const IconReader::Embeddable& window) {
    Docked docked;
    docked.icon.window = window.window;
    // The server can give a destroyed window's id to a new one. Delayed tasks compare this number
    // to be sure that they still mean the same icon, and icons() sorts by it.
    docked.icon.sequence = ++sequence_;
    const auto size = static_cast<std::uint16_t>(options_.iconSize);

    // The container has the icon's depth and visual, so that an icon with an alpha channel
    // keeps it when it is read.
    docked.container = xcb_generate_id(connection_);
    // A window whose visual differs from its parent's needs a colormap for that visual and a
    // border pixel of its own; otherwise the server refuses to create it.
    const xcb_colormap_t colormap = xcb_generate_id(connection_);
    xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colormap, screen_->root,
                        window.visual);
    const std::uint32_t values[] = {
        0, 0, 1, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        colormap};
    xcb_create_window(connection_, window.depth, docked.container, screen_->root, offScreen,
                      offScreen, size, size, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, window.visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                          XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                      values);
    // Needed for the creation only; the container lives on without it.
    xcb_free_colormap(connection_, colormap);
    if (composite_) {
        // Drawn into a picture of its own that nobody puts on screen, also when it sits under
        // the pointer for a click; where a compositor redirects it already, off screen does.
        xcb_composite_redirect_window(connection_, docked.container, XCB_COMPOSITE_REDIRECT_MANUAL);
        // The icon keeps its picture (alpha included) wherever its container is.
        xcb_composite_redirect_subwindows(connection_, docked.container,
                                          XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }

    // Structure events report that the icon was destroyed or moved elsewhere, property events that
    // its name or _XEMBED_INFO changed.
    const std::uint32_t iconEvents =
        XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, window.window, XCB_CW_EVENT_MASK, &iconEvents);
    // Should Velomar die, the server hands the icon back to the root itself.
    xcb_change_save_set(connection_, XCB_SET_MODE_INSERT, window.window);
    // A window that is mapped while it is moved gets mapped again in its new parent. Unmapped
    // first, it stays hidden until showAsAsked decides.
    xcb_unmap_window(connection_, window.window);
    xcb_reparent_window(connection_, window.window, docked.container, 0, 0);
    const std::uint32_t place[] = {0, 0, size, size, 0};
    xcb_configure_window(connection_, window.window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_BORDER_WIDTH,
                         place);
    docked_.emplace(window.window, std::move(docked));
}

// Tells the program that it is embedded, then maps the container and starts watching for drawing.
// apply must have run before, since it sets the version and the wish to be shown that are used
// here.
void SystemTray::announce(Docked& docked) {
    xcb_client_message_event_t notify{};
    notify.response_type = XCB_CLIENT_MESSAGE;
    notify.format = 32;
    notify.window = docked.icon.window;
    notify.type = atoms_.xembed;
    notify.data.data32[0] = XCB_CURRENT_TIME;
    notify.data.data32[1] = Protocol::embeddedNotify;
    notify.data.data32[3] = docked.container;
    // The lower version is one that both sides know: a client at version 0 is answered with 0.
    notify.data.data32[4] = std::min(docked.xembedVersion, Protocol::version);
    xcb_send_event(connection_, 0, docked.icon.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));

    xcb_map_window(connection_, docked.container);
    // The damage object exists before the icon is mapped at the end, so its first drawing is
    // noticed. An icon that draws nothing is released by the timer below and does not wait
    // forever.
    if (codes_.damageFirstEvent != 0) {
        docked.damage = xcb_generate_id(connection_);
        xcb_damage_create(connection_, docked.damage, docked.icon.window,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        // Listed once it has drawn, or once the wait is over.
        docked.awaitingPicture = true;
        std::weak_ptr<const bool> alive = alive_;
        main_.postAfter(options_.firstPictureWait, [this, alive, window = docked.icon.window,
                                                    sequence = docked.icon.sequence] {
            if (alive.expired()) return;
            auto found = docked_.find(window);
            if (found == docked_.end() || found->second.icon.sequence != sequence ||
                !found->second.awaitingPicture)
                return;
            found->second.awaitingPicture = false;
            if (listed(found->second)) notifyChange(true);
        });
    }
    showAsAsked(docked);
}

// Drops one icon's record and container, and leaves it to the caller to announce the change. The
// icon has to be destroyed or moved out by then, as the container takes its remaining children
// with it.
void SystemTray::forget(WindowId window, bool windowGone) {
    auto found = docked_.find(window);
    if (found == docked_.end()) return;
    // A window that went took its damage object with it.
    if (found->second.damage != 0 && !windowGone)
        xcb_damage_destroy(connection_, found->second.damage);
    xcb_destroy_window(connection_, found->second.container);
    docked_.erase(found);
}

// Plans one read of the icon's picture, however often it draws before captureDue runs and clears
// the flag. With an interval of 100 ms and the last capture 30 ms ago the delay is 70 ms; a first
// capture, or one already due, has none.
void SystemTray::scheduleCapture(Docked& docked) {
    if (docked.captureScheduled) return;
    docked.captureScheduled = true;
    const TimePoint now = main_.now();
    const TimePoint due = docked.lastCapture + options_.captureInterval;
    const Duration delay =
        docked.lastCapture == TimePoint{} || due <= now ? Duration::zero() : due - now;
    // The task holds the window id and sequence, not a reference, because the record may be erased
    // before it runs.
    std::weak_ptr<const bool> alive = alive_;
    main_.postAfter(delay,
                    [this, alive, window = docked.icon.window, sequence = docked.icon.sequence] {
                        if (alive.expired()) return;
                        // Read with every other picture due now.
                        captures_.emplace_back(window, sequence);
                        // The first timer to fire posts the read, and others that fire before it
                        // runs only add their window, so one batch serves them all.
                        if (capturePosted_) return;
                        capturePosted_ = true;
                        main_.post([this, alive] {
                            if (alive.expired()) return;
                            capturePosted_ = false;
                            captureDue();
                        });
                    });
}

// Reads the pictures that are due. The damage is emptied before the image is requested: the other
// way round, a drawing between the two would be wiped from the damage without being in the
// picture, and no notice would follow.
void SystemTray::captureDue() {
    std::vector<WindowId> windows;
    const TimePoint now = main_.now();
    for (const auto& [window, sequence] : std::exchange(captures_, {})) {
        auto found = docked_.find(window);
        if (found == docked_.end() || found->second.icon.sequence != sequence) continue;
        Docked& docked = found->second;
        docked.captureScheduled = false;
        docked.lastCapture = now;
        // What was damaged is read now; what changes after brings the next notice.
        if (docked.damage != 0) xcb_damage_subtract(connection_, docked.damage, XCB_NONE, XCB_NONE);
        // An unmapped window has no picture to read. Its schedule was cleared above all the same,
        // so it can be captured once it shows again.
        if (docked.icon.shown) windows.push_back(window);
    }
    bool changed = false;
    bool listChanged = false;
    for (IconReader::Picture& picture : reader_->pictures(windows, options_.iconSize)) {
        Docked& docked = docked_.at(picture.window);
        // A window whose read failed is not among the pictures and goes on waiting, until a later
        // capture or the timer from announce.
        if (docked.awaitingPicture) {
            docked.awaitingPicture = false;
            listChanged = listChanged || listed(docked);
        }
        // A program that redraws the same picture causes no notice.
        if (docked.icon.picture && *docked.icon.picture == picture.pixels) continue;
        // A new object replaces the old one, so whoever still holds the earlier picture sees it
        // unchanged.
        docked.icon.picture = std::make_shared<const ImagePixels>(std::move(picture.pixels));
        changed = true;
    }
    if (changed || listChanged) notifyChange(listChanged);
    send();
}

// Returns the listed icons in the order they docked. The pointers lead into docked_ and end with
// their entry, so they must not be kept across a dispatch.
std::vector<const SystemTray::Icon*> SystemTray::icons() const {
    std::vector<const Icon*> result;
    for (const auto& [window, docked] : docked_) {
        if (listed(docked)) result.push_back(&docked.icon);
    }
    std::sort(result.begin(), result.end(),
              [](const Icon* a, const Icon* b) { return a->sequence < b->sequence; });
    return result;
}

// Null for an unknown window and also for one that is docked but not listed. The pointer lasts no
// longer than those from icons().
const SystemTray::Icon* SystemTray::find(WindowId window) const {
    auto found = docked_.find(window);
    return found == docked_.end() || !listed(found->second) ? nullptr : &found->second.icon;
}

// Gathers changes into one delayed call of changed_. Say the intervals are 100 ms for the list and
// 500 ms otherwise, and the last call was at 1000: a new picture at 1010 is due at 1500, then a
// list change at 1020 is due at 1100. The earlier time wins, the first timer finds its generation
// outdated, and one call at 1100 covers both.
void SystemTray::notifyChange(bool listed) {
    const TimePoint now = main_.now();
    const Duration interval = listed ? options_.listChangeInterval : options_.changeInterval;
    const TimePoint due = lastNotify_ == TimePoint{} ? now : std::max(now, lastNotify_ + interval);
    if (notifyDue_ && *notifyDue_ <= due) return;
    // None posted, or one due later: this one is told first, and the other is dropped.
    notifyDue_ = due;
    const std::uint64_t generation = ++notifyGeneration_;
    std::weak_ptr<const bool> alive = alive_;
    main_.postAfter(due - now, [this, alive, generation] {
        if (alive.expired() || generation != notifyGeneration_) return;
        // Reset before the callback, so that a change made inside it is scheduled anew.
        notifyDue_.reset();
        lastNotify_ = main_.now();
        if (changed_) changed_();
    });
}

// Passes a click at the pointer's present position to a docked icon. True means that the click was
// sent, not that the program reacted; false means an unknown window or no answer about the
// pointer.
bool SystemTray::click(WindowId window, std::uint8_t button) {
    auto found = docked_.find(window);
    if (found == docked_.end()) return false;
    const Docked& docked = found->second;
    auto pointer = owned(xcb_query_pointer_reply(
        connection_, xcb_query_pointer(connection_, screen_->root), nullptr));
    if (!pointer) return false;
    // Puts the pointer in the middle of the icon: at size 24 and pointer (500, 300) the container
    // goes to (488, 288). Near the left or top edge the result can be negative, which the cast
    // carries in two's complement.
    const std::int32_t half = options_.iconSize / 2;
    const std::int32_t x = pointer->root_x;
    const std::int32_t y = pointer->root_y;
    if (xtest_) {
        // The server delivers the click to the window under the pointer, as toolkits that read
        // input through XInput 2 (GTK 3) want it: the container goes there, on top, first.
        const std::uint32_t place[] = {static_cast<std::uint32_t>(x - half),
                                       static_cast<std::uint32_t>(y - half), XCB_STACK_MODE_ABOVE};
        // The server handles one connection's requests in order, so the container is in place
        // before the press arrives.
        xcb_configure_window(
            connection_, docked.container,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_STACK_MODE, place);
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root,
                            static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME,
                            XCB_WINDOW_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME,
                            XCB_WINDOW_NONE, 0, 0, 0);
        send();
        std::weak_ptr<const bool> alive = alive_;
        // The container stays under the pointer for clickHold before it is moved away. By then the
        // icon may be gone or its id reused, hence the lookup by sequence.
        main_.postAfter(options_.clickHold, [this, alive, window, sequence = docked.icon.sequence] {
            if (alive.expired()) return;
            auto again = docked_.find(window);
            if (again == docked_.end() || again->second.icon.sequence != sequence) return;
            const std::uint32_t away[] = {static_cast<std::uint32_t>(offScreen),
                                          static_cast<std::uint32_t>(offScreen)};
            xcb_configure_window(connection_, again->second.container,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, away);
            send();
        });
        return true;
    }
    // Without XTest the icon hears of the click itself, as sent by another client.
    for (const std::uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE}) {
        xcb_button_press_event_t event{};
        event.response_type = type;
        event.detail = button;
        event.time = XCB_CURRENT_TIME;
        event.root = screen_->root;
        event.event = window;
        event.child = XCB_WINDOW_NONE;
        event.root_x = static_cast<std::int16_t>(x);
        event.root_y = static_cast<std::int16_t>(y);
        // Relative to the icon, the click lies in its middle, wherever the pointer really is.
        event.event_x = static_cast<std::int16_t>(half);
        event.event_y = static_cast<std::int16_t>(half);
        event.same_screen = 1;
        // The state tells which buttons were down just before the event: none for the press, the
        // button itself for the release. Button 3 shifts the first mask by two, from 0x100 to
        // 0x400.
        event.state = type == XCB_BUTTON_RELEASE
                          ? static_cast<std::uint16_t>(XCB_BUTTON_MASK_1 << (button - 1))
                          : 0;
        // Only clients that selected this kind of event on the window receive it, and it is not
        // passed on to a parent.
        xcb_send_event(
            connection_, 0, window,
            type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
            reinterpret_cast<const char*>(&event));
    }
    send();
    return true;
}

}  // namespace velomar::xembed
