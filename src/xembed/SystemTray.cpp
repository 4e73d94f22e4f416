#include "xembed/SystemTray.h"

#include "xembed/XEmbedProtocol.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace velomar::xembed {

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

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

constexpr std::uint32_t propertyReadWords = 1024;

}  // namespace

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
    codes_.trayOpcode = atoms_.opcode;
    codes_.traySelection = atoms_.selection;
    codes_.xembedInfo = atoms_.xembedInfo;
    codes_.netWmName = atoms_.netWmName;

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

SystemTray::~SystemTray() {
    release();
    for (xcb_generic_event_t* event : setAside_) std::free(event);
    xcb_disconnect(connection_);
}

int SystemTray::fileDescriptor() const { return xcb_get_file_descriptor(connection_); }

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

xcb_timestamp_t SystemTray::serverTime() {
    // A zero-length append changes nothing but brings a PropertyNotify with the server's time.
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, atoms_.orientation,
                        XCB_ATOM_CARDINAL, 32, 0, nullptr);
    send();
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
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
    return XCB_CURRENT_TIME;
}

void SystemTray::watchOwner(xcb_window_t owner) {
    foreignOwner_ = owner;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, owner, XCB_CW_EVENT_MASK, &mask);
    // It may have gone before the mask was set: asked again once the server has it.
    send();
}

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
            dispatchLater();
            return false;
        }
    }
    foreignOwner_ = XCB_WINDOW_NONE;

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
    const xcb_timestamp_t time = serverTime();
    xcb_set_selection_owner(connection_, window_, atoms_.selection, time);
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
    xcb_send_event(connection_, 0, screen_->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    send();
    return true;
}

void SystemTray::release() {
    if (!managing()) return;
    giveUp();
    // Still ours: given up, so that the next manager needs not wait for our window to go.
    auto owner = owned(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atoms_.selection), nullptr));
    if (owner && owner->owner == window_)
        xcb_set_selection_owner(connection_, XCB_WINDOW_NONE, atoms_.selection, XCB_CURRENT_TIME);
    xcb_destroy_window(connection_, window_);
    window_ = XCB_WINDOW_NONE;
    send();
}

void SystemTray::giveUp() {
    const bool hadIcons = !docked_.empty();
    while (!docked_.empty()) forget(docked_.begin()->first, true);
    if (hadIcons) notifyChange();
}

xcb_generic_event_t* SystemTray::nextEvent() {
    if (!setAside_.empty()) {
        xcb_generic_event_t* event = setAside_.front();
        setAside_.pop_front();
        return event;
    }
    return xcb_poll_for_event(connection_);
}

bool SystemTray::dispatch() {
    if (lost_) return false;
    for (int handled = 0; handled < options_.eventsPerTurn; ++handled) {
        xcb_generic_event_t* event = nextEvent();
        if (event == nullptr) {
            if (xcb_connection_has_error(connection_) == 0) return true;
            lost_ = true;
            window_ = XCB_WINDOW_NONE;
            if (!docked_.empty()) {
                docked_.clear();
                notifyChange();
            }
            return false;
        }
        const TrayEvent decoded = decodeEvent(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(event), 32),
            codes_);
        std::free(event);
        handle(decoded);
    }
    // More is waiting: the event loop gets its turn first.
    dispatchLater();
    return true;
}

void SystemTray::send() {
    xcb_flush(connection_);
    dispatchLater();
}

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
        if (managing()) dock(dockRequest->window);
    } else if (std::holds_alternative<SelectionLost>(event)) {
        if (!managing()) return;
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
        send();
    } else if (const auto* destroyed = std::get_if<Destroyed>(&event)) {
        if (docked_.contains(destroyed->window)) {
            forget(destroyed->window, false);
            notifyChange();
        } else if (foreignOwner_ != XCB_WINDOW_NONE && destroyed->window == foreignOwner_) {
            foreignOwner_ = XCB_WINDOW_NONE;
            manage();
        }
    } else if (const auto* reparented = std::get_if<Reparented>(&event)) {
        auto found = docked_.find(reparented->window);
        if (found != docked_.end() && reparented->parent != found->second.container) {
            // Its program, or another manager, took it away.
            forget(reparented->window, false);
            notifyChange();
        }
    } else if (const auto* mapRequest = std::get_if<MapRequest>(&event)) {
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
        auto found = docked_.find(property->window);
        if (found == docked_.end()) return;
        if (property->which == PropertyChanged::Which::xembedInfo) {
            readXEmbedInfo(found->second);
            showAsAsked(found->second);
        } else {
            readName(found->second);
        }
        notifyChange();
    } else if (const auto* damaged = std::get_if<Damaged>(&event)) {
        auto found = docked_.find(damaged->drawable);
        if (found == docked_.end()) return;
        scheduleCapture(found->second);
    }
    // Within a dispatch, whose loop reads on from the queue.
    xcb_flush(connection_);
}

std::optional<std::vector<std::uint8_t>> SystemTray::property(xcb_window_t window, xcb_atom_t atom,
                                                              xcb_atom_t type, std::uint8_t& format,
                                                              xcb_atom_t* actualType) {
    auto reply = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom, type, 0, propertyReadWords),
        nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
    format = reply->format;
    if (actualType != nullptr) *actualType = reply->type;
    const auto* value = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    return std::vector<std::uint8_t>(value, value + std::max(0, length));
}

void SystemTray::readName(Docked& docked) {
    std::uint8_t format = 0;
    if (auto value = property(docked.icon.window, atoms_.netWmName, atoms_.utf8String, format);
        value && format == 8) {
        docked.icon.name = WindowProperty::text(*value, false);
        if (!docked.icon.name.empty()) return;
    }
    xcb_atom_t type = XCB_ATOM_NONE;
    if (auto value = property(docked.icon.window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY,
                              format, &type);
        value && format == 8) {
        docked.icon.name = WindowProperty::text(*value, type != atoms_.utf8String);
        return;
    }
    docked.icon.name.clear();
}

void SystemTray::readXEmbedInfo(Docked& docked) {
    std::uint8_t format = 0;
    const auto value =
        property(docked.icon.window, atoms_.xembedInfo, XCB_GET_PROPERTY_TYPE_ANY, format);
    const auto info = value ? WindowProperty::xembedInfo(format, *value) : std::nullopt;
    // A window without the property is an older client's, shown as it docks.
    docked.icon.shown = !info || info->mapped();
}

void SystemTray::showAsAsked(Docked& docked) {
    if (docked.icon.shown) {
        xcb_map_window(connection_, docked.icon.window);
        scheduleCapture(docked);
    } else {
        xcb_unmap_window(connection_, docked.icon.window);
    }
}

void SystemTray::dock(WindowId window) {
    if (docked_.contains(window) || docked_.size() >= options_.maxIcons) return;
    // Never the root, nor a window of this connection (a container, the selection's):
    // embedding those would take the screen or the tray itself apart.
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    if (window == screen_->root || (window & ~setup->resource_id_mask) == setup->resource_id_base)
        return;
    auto geometry =
        owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    auto attributes = owned(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    // Gone already, or not a window one can embed.
    if (!geometry || !attributes || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) return;

    Docked docked;
    docked.icon.window = window;
    docked.icon.sequence = ++sequence_;
    const auto size = static_cast<std::uint16_t>(options_.iconSize);

    // The container has the icon's depth and visual, so that an icon with an alpha channel
    // keeps it when it is read.
    docked.container = xcb_generate_id(connection_);
    const xcb_colormap_t colormap = xcb_generate_id(connection_);
    xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colormap, screen_->root,
                        attributes->visual);
    const std::uint32_t values[] = {
        0, 0, 1, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        colormap};
    xcb_create_window(connection_, geometry->depth, docked.container, screen_->root, offScreen,
                      offScreen, size, size, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, attributes->visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                          XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                      values);
    xcb_free_colormap(connection_, colormap);
    if (composite_) {
        // Drawn into a picture of its own that nobody puts on screen, also when it sits under
        // the pointer for a click; where a compositor redirects it already, off screen does.
        xcb_composite_redirect_window(connection_, docked.container, XCB_COMPOSITE_REDIRECT_MANUAL);
        // The icon keeps its picture (alpha included) wherever its container is.
        xcb_composite_redirect_subwindows(connection_, docked.container,
                                          XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }

    const std::uint32_t iconEvents =
        XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &iconEvents);
    // Should Velomar die, the server hands the icon back to the root itself.
    xcb_change_save_set(connection_, XCB_SET_MODE_INSERT, window);
    xcb_unmap_window(connection_, window);
    xcb_reparent_window(connection_, window, docked.container, 0, 0);
    const std::uint32_t place[] = {0, 0, size, size, 0};
    xcb_configure_window(connection_, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_BORDER_WIDTH,
                         place);

    std::uint8_t format = 0;
    const auto infoValue = property(window, atoms_.xembedInfo, XCB_GET_PROPERTY_TYPE_ANY, format);
    const auto info = infoValue ? WindowProperty::xembedInfo(format, *infoValue) : std::nullopt;
    docked.icon.shown = !info || info->mapped();
    if (auto pid = property(window, atoms_.netWmPid, XCB_ATOM_CARDINAL, format))
        docked.icon.pid = WindowProperty::processID(format, *pid);
    if (auto wmClass = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, format);
        wmClass && format == 8)
        docked.icon.wmClass = WindowProperty::wmClass(*wmClass);
    readName(docked);

    xcb_client_message_event_t notify{};
    notify.response_type = XCB_CLIENT_MESSAGE;
    notify.format = 32;
    notify.window = window;
    notify.type = atoms_.xembed;
    notify.data.data32[0] = XCB_CURRENT_TIME;
    notify.data.data32[1] = Protocol::embeddedNotify;
    notify.data.data32[3] = docked.container;
    notify.data.data32[4] = std::min(info ? info->version : Protocol::version, Protocol::version);
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));

    xcb_map_window(connection_, docked.container);
    if (codes_.damageFirstEvent != 0) {
        docked.damage = xcb_generate_id(connection_);
        xcb_damage_create(connection_, docked.damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    }
    Docked& placed = docked_.emplace(window, std::move(docked)).first->second;
    showAsAsked(placed);
    send();
    notifyChange();
}

void SystemTray::forget(WindowId window, bool handBackWindow) {
    auto found = docked_.find(window);
    if (found == docked_.end()) return;
    if (handBackWindow) handBack(found->second);
    if (found->second.damage != 0 && handBackWindow)
        xcb_damage_destroy(connection_, found->second.damage);
    xcb_destroy_window(connection_, found->second.container);
    docked_.erase(found);
}

void SystemTray::handBack(const Docked& docked) {
    // Nobody may move the window between the look and the move: only one still in our
    // container goes back, never one another manager embedded meanwhile.
    xcb_grab_server(connection_);
    auto tree = owned(xcb_query_tree_reply(
        connection_, xcb_query_tree(connection_, docked.icon.window), nullptr));
    if (tree && tree->parent == docked.container) {
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(connection_, docked.icon.window, XCB_CW_EVENT_MASK, &none);
        xcb_unmap_window(connection_, docked.icon.window);
        xcb_reparent_window(connection_, docked.icon.window, screen_->root, 0, 0);
        xcb_change_save_set(connection_, XCB_SET_MODE_DELETE, docked.icon.window);
    }
    xcb_ungrab_server(connection_);
}

void SystemTray::scheduleCapture(Docked& docked) {
    if (docked.captureScheduled) return;
    docked.captureScheduled = true;
    const TimePoint now = main_.now();
    const TimePoint due = docked.lastCapture + options_.captureInterval;
    const Duration delay =
        docked.lastCapture == TimePoint{} || due <= now ? Duration::zero() : due - now;
    std::weak_ptr<const bool> alive = alive_;
    main_.postAfter(delay,
                    [this, alive, window = docked.icon.window, sequence = docked.icon.sequence] {
                        if (alive.expired()) return;
                        auto found = docked_.find(window);
                        if (found == docked_.end() || found->second.icon.sequence != sequence)
                            return;
                        capture(window);
                        // Events that came in with the picture wait in the connection, not on its
                        // socket.
                        dispatch();
                    });
}

void SystemTray::capture(WindowId window) {
    Docked& docked = docked_.at(window);
    docked.captureScheduled = false;
    docked.lastCapture = main_.now();
    // What was damaged is read now; what changes after brings the next notice.
    if (docked.damage != 0) xcb_damage_subtract(connection_, docked.damage, XCB_NONE, XCB_NONE);
    if (!docked.icon.shown) return;
    auto geometry =
        owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry) return;
    const int width = std::min<int>(geometry->width, options_.iconSize);
    const int height = std::min<int>(geometry->height, options_.iconSize);
    auto image = owned(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0U),
        nullptr));
    if (!image) return;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    std::uint8_t bitsPerPixel = 0;
    std::uint8_t scanlinePad = 0;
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
        width, height, image->depth, bitsPerPixel, scanlinePad,
        setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST);
    if (!pixels) return;
    if (docked.icon.picture && *docked.icon.picture == *pixels) return;
    docked.icon.picture = std::make_shared<const ImagePixels>(std::move(*pixels));
    notifyChange();
}

std::vector<const SystemTray::Icon*> SystemTray::icons() const {
    std::vector<const Icon*> result;
    for (const auto& [window, docked] : docked_) {
        if (docked.icon.shown) result.push_back(&docked.icon);
    }
    std::sort(result.begin(), result.end(),
              [](const Icon* a, const Icon* b) { return a->sequence < b->sequence; });
    return result;
}

const SystemTray::Icon* SystemTray::find(WindowId window) const {
    auto found = docked_.find(window);
    return found == docked_.end() || !found->second.icon.shown ? nullptr : &found->second.icon;
}

void SystemTray::notifyChange() {
    if (notifyPosted_) return;
    notifyPosted_ = true;
    const TimePoint now = main_.now();
    const TimePoint due = lastNotify_ + options_.changeInterval;
    const Duration delay = lastNotify_ == TimePoint{} || due <= now ? Duration::zero() : due - now;
    std::weak_ptr<const bool> alive = alive_;
    main_.postAfter(delay, [this, alive] {
        if (alive.expired()) return;
        notifyPosted_ = false;
        lastNotify_ = main_.now();
        if (changed_) changed_();
    });
}

bool SystemTray::click(WindowId window, std::uint8_t button) {
    auto found = docked_.find(window);
    if (found == docked_.end()) return false;
    const Docked& docked = found->second;
    auto pointer = owned(xcb_query_pointer_reply(
        connection_, xcb_query_pointer(connection_, screen_->root), nullptr));
    if (!pointer) return false;
    const std::int32_t half = options_.iconSize / 2;
    const std::int32_t x = pointer->root_x;
    const std::int32_t y = pointer->root_y;
    if (xtest_) {
        // The server delivers the click to the window under the pointer, as toolkits that read
        // input through XInput 2 (GTK 3) want it: the container goes there, on top, first.
        const std::uint32_t place[] = {static_cast<std::uint32_t>(x - half),
                                       static_cast<std::uint32_t>(y - half), XCB_STACK_MODE_ABOVE};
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
        event.event_x = static_cast<std::int16_t>(half);
        event.event_y = static_cast<std::int16_t>(half);
        event.same_screen = 1;
        event.state = type == XCB_BUTTON_RELEASE
                          ? static_cast<std::uint16_t>(XCB_BUTTON_MASK_1 << (button - 1))
                          : 0;
        xcb_send_event(
            connection_, 0, window,
            type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
            reinterpret_cast<const char*>(&event));
    }
    send();
    return true;
}

}  // namespace velomar::xembed
