#pragma once

#include "platform/Image.h"
#include "platform/Scheduler.h"
#include "xembed/IconReader.h"
#include "xembed/TrayEvent.h"
#include "xembed/WindowProperty.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velomar::xembed {

// Velomar as the X11 system tray (the freedesktop System Tray Protocol): while no other
// client owns the screen's _NET_SYSTEM_TRAY_S<n> selection, it takes it as the ICCCM says
// a manager does, docks every icon window that asks, embeds each by XEmbed into a
// container of its own that never shows on screen, and keeps a picture of what the icon
// draws. A display that already has a tray manager is left alone until that manager goes.
// When another client takes the selection, the icons are given up (they dock there);
// release() and the destructor give the selection up and hand every icon window back to
// the root, unmapped, so that its program can dock elsewhere.
//
// An icon is listed once it has drawn its first picture (or `firstPictureWait` after it
// docked, for one that draws nothing), so that its row comes whole.
//
// Bounded whatever the clients do: at most `maxIcons` icons, every icon the size this
// tray gives it, a picture read at most once per `captureInterval` per icon, icons that
// come or go told at most once per `listChangeInterval` and any other change at most once
// per `changeInterval`, and at most `eventsPerTurn` events handled before the event loop
// gets its turn back. What the server is asked while handling them is asked in batches.
//
// Threads: the thread of `main` only. The connection is this object's own, so that it
// serves the X display (also XWayland's) whatever platform Qt runs on.
class SystemTray {
public:
    struct Options {
        // The side of every icon, in pixels.
        int iconSize = 32;
        std::size_t maxIcons = 64;
        Duration captureInterval = std::chrono::milliseconds(100);
        Duration changeInterval = std::chrono::milliseconds(100);
        // A frame.
        Duration listChangeInterval = std::chrono::milliseconds(16);
        Duration firstPictureWait = std::chrono::milliseconds(500);
        int eventsPerTurn = 256;
        // How long a clicked icon stays under the pointer before it goes back off screen.
        Duration clickHold = std::chrono::milliseconds(300);
    };

    struct Icon {
        WindowId window = 0;
        std::optional<int> pid;
        WindowProperty::WmClass wmClass;
        // _NET_WM_NAME, else WM_NAME.
        std::string name;
        // What it drew last; null before the first read, or where nothing can be read.
        std::shared_ptr<const ImagePixels> picture;
        // Docking order.
        std::uint64_t sequence = 0;
        // Its _XEMBED_INFO asks for it to be shown (or it has none).
        bool shown = true;
    };

    // Connects to `display` (null: $DISPLAY). Null when no X server answers.
    static std::unique_ptr<SystemTray> connect(const char* display, Scheduler& main,
                                               Options options);
    static std::unique_ptr<SystemTray> connect(const char* display, Scheduler& main) {
        return connect(display, main, Options{});
    }

    ~SystemTray();
    SystemTray(const SystemTray&) = delete;
    SystemTray& operator=(const SystemTray&) = delete;

    // The connection's socket: call dispatch() whenever it is readable.
    int fileDescriptor() const;
    // Handles what the server sent, up to eventsPerTurn events (the rest in a later turn).
    // False once the connection is lost (the X server ended): its socket stays readable for
    // good then, so whoever watches it stops; every icon is gone with the server.
    bool dispatch();

    // Takes the selection when nobody holds it; true when this tray manages the screen now.
    bool manage();
    bool managing() const { return window_ != XCB_WINDOW_NONE; }
    // Gives up the selection and every icon (as at exit). manage() may take it again.
    void release();

    // The shown icons, in docking order.
    std::vector<const Icon*> icons() const;
    const Icon* find(WindowId window) const;

    // Called on the main thread after icons came, went or changed.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

    // Clicks the icon with mouse `button` where the pointer is: its container is put under
    // the pointer for a moment (still undrawn: the screen shows what was there) and the
    // server is told of a press and release (XTest), as if the user clicked it there; without
    // XTest the icon is sent the two events itself. False when the icon is gone.
    bool click(WindowId window, std::uint8_t button);

private:
    struct Atoms {
        xcb_atom_t selection, opcode, orientation, visual, xembed, xembedInfo, manager, netWmPid,
            netWmName, utf8String;
    };
    struct Docked {
        Icon icon;
        xcb_window_t container = XCB_WINDOW_NONE;
        std::uint32_t damage = 0;
        // The XEmbed version its _XEMBED_INFO speaks.
        std::uint32_t xembedVersion = 0;
        bool captureScheduled = false;
        // Docked, not listed before its first picture (or the wait for it) is over.
        bool awaitingPicture = false;
        TimePoint lastCapture{};
        // Changed since they were read: read again at the end of the turn.
        bool infoStale = false;
        bool nameStale = false;
    };

    SystemTray(xcb_connection_t* connection, int screen, Scheduler& main, Options options);

    void handle(const TrayEvent& event);
    // Docks the windows this turn's requests asked for, reading them all in one batch.
    void dockRequested();
    // Puts the window in a container of its own.
    void embed(const IconReader::Embeddable& window);
    // Tells the icon it is embedded, and starts following what it draws.
    void announce(Docked& docked);
    void apply(Docked& docked, const IconReader::Properties& read);
    // Reads again, in one batch, the properties that changed this turn.
    void rereadStale();
    void forget(WindowId window, bool windowGone);
    void showAsAsked(Docked& docked);
    void scheduleCapture(Docked& docked);
    // Reads every picture that is due, in one batch.
    void captureDue();
    void giveUp();
    void watchOwner(xcb_window_t owner);
    xcb_timestamp_t serverTime();
    // The next event, from those set aside while waiting for another first.
    xcb_generic_event_t* nextEvent();
    // `listed`: an icon came or went from the list (told sooner than other changes).
    void notifyChange(bool listed);
    bool listed(const Docked& docked) const { return docked.icon.shown && !docked.awaitingPicture; }
    // Replies, and writing too (libxcb reads what the server sent while it waits to write),
    // may bring events into the connection's queue, where the socket no longer tells of
    // them: a dispatch in the next turn reads them.
    void dispatchLater();
    // Flushes the requests, and dispatches in the next turn what came in meanwhile.
    void send();
    xcb_visualid_t argbVisual() const;

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    Scheduler& main_;
    Options options_;
    Atoms atoms_{};
    EventCodes codes_;
    bool composite_ = false;
    bool xtest_ = false;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    // The other manager's selection window, watched so that Velomar steps in when it goes.
    xcb_window_t foreignOwner_ = XCB_WINDOW_NONE;
    std::optional<IconReader> reader_;
    std::map<WindowId, Docked> docked_;
    // Asked for in this turn, docked at its end.
    std::vector<WindowId> dockRequests_;
    // Icons whose picture is due, with their docking sequence, read together.
    std::vector<std::pair<WindowId, std::uint64_t>> captures_;
    bool capturePosted_ = false;
    std::uint64_t sequence_ = 0;
    std::deque<xcb_generic_event_t*> setAside_;
    std::function<void()> changed_;
    // When the posted notice is due; absent while none is posted.
    std::optional<TimePoint> notifyDue_;
    std::uint64_t notifyGeneration_ = 0;
    bool lost_ = false;
    bool dispatchPosted_ = false;
    TimePoint lastNotify_{};
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace velomar::xembed
