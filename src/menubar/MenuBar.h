#pragma once

#include "menubar/MenuBarItem.h"
#include "platform/Scheduler.h"
#include "platform/StatusBar.h"
#include "platform/Task.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velomar {

// Everything Velomar needs of a menu bar, in its own words: find the status items
// of the running applications, open one's menu, hide one or show it again, and know
// whether it may do so at all. One implementation per way of reaching the items
// (the Mac's accessibility and window server, a Linux session's tray); the program
// picks one at start and hands it to the model and the application delegate.
//
// Threads: every call is made on the main thread, and every completion comes back
// there, always later than the call that asked for it: a backend never makes the
// main thread wait on another process. Messages for the user are Turkish source
// texts, translated only when shown.
class MenuBar {
public:
    // What one scan found.
    struct Scan {
        // Every item found now, grouped by application.
        std::vector<MenuBarItem> fresh;
        // The items passed in as known, each read afresh where it can be (its place,
        // its hidden flag) and unchanged on any doubt; same order.
        std::vector<MenuBarItem> known;

        // `known` read from `fresh`, for a menu bar that reads everything afresh: each
        // item as `fresh` has it (the same id), else unchanged.
        static std::vector<MenuBarItem> reread(const std::vector<MenuBarItem>& fresh,
                                               std::vector<MenuBarItem> known);
    };
    using ScanCompletion = std::function<void(Scan)>;
    // Absent when the menu opened, else a message for the user.
    using OpenCompletion = std::function<void(std::optional<std::string>)>;

    virtual ~MenuBar() = default;

    // --- Permission ---------------------------------------------------------------------
    // Whether Velomar may read and act on other applications' items now.
    virtual bool trusted() = 0;
    // Opens the place where the user grants that (the system's settings).
    virtual void openTrustSettings() = 0;

    // --- Listing ------------------------------------------------------------------------
    // Finds every item and re-reads `known` (the items of the previous scan). `done`
    // runs once, on the main thread, unless the backend is destroyed first.
    virtual void scan(std::vector<MenuBarItem> known, ScanCompletion done) = 0;
    // Whether the application that put the item there still runs.
    virtual bool isAlive(const MenuBarItem& item) const = 0;
    // Whether the backend knows where on screen the item is drawn (for diagnostics).
    virtual bool isPlaced(const MenuBarItem& item) const = 0;

    // --- Opening ------------------------------------------------------------------------
    // How long an open waits after the panel closed, so that the panel does not cover
    // the menu that opens.
    virtual Duration openDelay() const = 0;
    // Opens the item's menu once openDelay() has passed; the caller has just closed the
    // panel, unless the menu opens over it. `done` runs once, on the main thread, unless
    // the backend goes first.
    virtual void open(const MenuBarItem& item, OpenCompletion done) = 0;
    // Opens the menu an item keeps apart from its main action, as open() does, where it
    // keeps one (an icon of the older X11 tray: its right-button menu, while open() is its
    // left click); elsewhere the same as open().
    virtual void openMenu(const MenuBarItem& item, OpenCompletion done) {
        open(item, std::move(done));
    }

    // --- Hiding -------------------------------------------------------------------------
    // Hides (`hide`) or shows the item, keeping `protecting` (Velomar's own status
    // item) in view. Finishes on the main thread with absent on success, else a
    // message for the user. Overlapping calls are refused with a message.
    virtual Task<std::optional<std::string>> setHidden(const MenuBarItem& item, bool hide,
                                                       StatusItemRef protecting) = 0;
    // Absent where items can be hidden; else why this menu bar lets no other program
    // hide them (Turkish source text), and every row's eye is unavailable.
    virtual std::optional<std::string> hidingUnavailableReason() const = 0;

    // --- Changes ------------------------------------------------------------------------
    // Called on the main thread, with no arguments, after the menu bar changed on its
    // own (the screens were rearranged, items came or went), so that the owner
    // rescans. Replaces any earlier handler; empty removes it.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

}  // namespace velomar
