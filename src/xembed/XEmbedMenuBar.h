#pragma once

#include "menubar/MenuBar.h"
#include "xembed/SystemTray.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace velomar::xembed {

// The menu bar seam over the icons docked in Velomar's X11 system tray. Each shown icon is
// an item: its application named after the process of the icon window's _NET_WM_PID by
// `naming` (the program hands in the tray's rule), else after its WM_CLASS; its title the
// window's name, else the application; its identity of the tray's shape (owner key |
// "xembed" | occurrence), as the icon has no identifier of its own; its picture what it
// draws.
//
// - Open: a left click on the icon, where the pointer is, once the panel has closed (its
//   grab of the pointer gone); that is the icon's main action (a window shown, a command
//   run). Open menu (the row's chevron): a right click, which opens the icon's own menu.
// - Hide: never; these icons show nowhere else while Velomar is their tray.
//
// Threads: main thread.
class XEmbedMenuBar final : public MenuBar {
public:
    static constexpr std::string_view itemID = "xembed";
    static constexpr Duration openMenuDelay = std::chrono::milliseconds(200);

    struct Owner {
        // The first part of the identity (a desktop id, else the program).
        std::string key;
        std::string application;
    };
    // Names the process with this id; absent when nothing can be said of it.
    using OwnerNaming = std::function<std::optional<Owner>(int pid)>;

    // `tray` and `main` must outlive this object. Icons of process `ownPid` (Velomar's own,
    // should its status item ever land in this tray) are not listed.
    XEmbedMenuBar(SystemTray& tray, Scheduler& main, OwnerNaming naming,
                  std::optional<int> ownPid = std::nullopt);
    ~XEmbedMenuBar() override;

    bool trusted() override { return true; }
    void openTrustSettings() override {}
    void scan(std::vector<MenuBarItem> known, ScanCompletion done) override;
    bool isAlive(const MenuBarItem& item) const override;
    bool isPlaced(const MenuBarItem&) const override { return false; }
    Duration openDelay() const override { return openMenuDelay; }
    void open(const MenuBarItem& item, OpenCompletion done) override;
    void openMenu(const MenuBarItem& item, OpenCompletion done) override;
    Task<std::optional<std::string>> setHidden(const MenuBarItem& item, bool hide,
                                               StatusItemRef protecting) override;
    std::optional<std::string> hidingUnavailableReason() const override;
    void setChangeHandler(std::function<void()> handler) override {
        changeHandler_ = std::move(handler);
    }

    // The icons listed now, as items.
    std::vector<MenuBarItem> items();

private:
    std::optional<Owner> ownerOf(int pid);
    void click(const MenuBarItem& item, std::uint8_t button, OpenCompletion done);

    SystemTray& tray_;
    Scheduler& main_;
    OwnerNaming naming_;
    std::optional<int> ownPid_;
    std::function<void()> changeHandler_;
    // By process id: /proc and the desktop entries are read once per process.
    std::map<int, std::optional<Owner>> owners_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace velomar::xembed
