#pragma once

#include "menubar/MenuBar.h"
#include "platform/Random.h"
#include "tray/host/TraySession.h"

#include <QObject>
#include <QPoint>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velomar {

// The menu bar seam over a Linux session's tray. Items are the host's ready items, each
// with an identity of the Mac's shape (owner key | item Id | occurrence), the
// application and title as TrayNaming gives them, the item's own icon, and its hidden
// flag from the hidden set (kept in `hiddenFile`, beside the favourites).
//
// - Trust: the bus asks no permission, so always trusted.
// - Scan: answers from the live set, later, on the main scheduler; unless it follows a
//   change this menu bar reported, it also has the watcher's list and every item read
//   again, whose answers come as changes.
// - Open: the item's menu as a QMenu at the anchor point (a popup over the menu host's
//   window, where one is set), or Activate / ContextMenu when it has none; an item that
//   does not answer within `openTimeout` fails the open.
// - Hide: by the session's way (our watcher's filter, Plasma's script), else refused
//   with hidingUnavailableReason(). A hidden item that comes back is hidden again.
//
// Threads: main thread.
class TrayMenuBar final : public QObject, public MenuBar {
    Q_OBJECT

public:
    static constexpr int openTimeoutMs = 1000;
    static constexpr Duration openMenuDelay = std::chrono::milliseconds(200);
    // The side, in pixels, a row's icon is chosen for among an item's pixmaps.
    static constexpr int rowIconPixels = 32;

    // `session`, `main` and `random` must outlive this object. With no `hiddenFile` the
    // hidden set lives in memory only.
    TrayMenuBar(TraySession& session, Scheduler& main, std::optional<std::filesystem::path> hiddenFile,
                Random& random, QObject* parent = nullptr);
    ~TrayMenuBar() override;

    // Where menus open, in global coordinates: the program's choice (Velomar's own
    // tray icon, or where the panel was). By default the top right of the primary screen.
    void setMenuAnchor(std::function<QPoint()> anchor) { anchor_ = std::move(anchor); }

    // Where menus must be popups of one of Velomar's windows (Wayland): for the item with
    // this id, the window its menu belongs to and where over it the menu opens, in global
    // coordinates, in place of the menu anchor. Unset, menus open on their own.
    struct HostedMenu {
        QWidget* window = nullptr;
        QPoint at;
    };
    void setMenuHost(std::function<HostedMenu(const std::string& itemID)> host) {
        host_ = std::move(host);
    }

    bool trusted() override { return true; }
    void openTrustSettings() override {}
    void scan(std::vector<MenuBarItem> known, ScanCompletion done) override;
    bool isAlive(const MenuBarItem& item) const override;
    bool isPlaced(const MenuBarItem&) const override { return false; }
    Duration openDelay() const override { return openMenuDelay; }
    void open(const MenuBarItem& item, OpenCompletion done) override;
    Task<std::optional<std::string>> setHidden(const MenuBarItem& item, bool hide,
                                               StatusItemRef protecting) override;
    std::optional<std::string> hidingUnavailableReason() const override;
    void setChangeHandler(std::function<void()> handler) override;

    // The identities hidden now.
    const IdentitySet& hiddenIdentities() const { return hidden_; }

private:
    struct Listed {
        MenuBarItem item;
        const TrayItem* source;
    };

    // The row's picture of an item, and the answer it was made from.
    struct RowIcon {
        std::shared_ptr<const ItemProperties> from;
        std::optional<Image> icon;
    };

    static std::vector<std::string> identities(const std::vector<const TrayItem*>& items);
    std::vector<Listed> listed();
    void hostChanged();
    void pushEntryStates();
    void openWithoutMenu(const TrayItem& item, bool contextMenu, QPoint at,
                         std::shared_ptr<OpenCompletion> done);
    static const TrayItem* sourceOf(const TraySession& session, const MenuBarItem& item);

    TraySession& session_;
    Scheduler& main_;
    std::optional<std::filesystem::path> hiddenFile_;
    Random& random_;
    IdentitySet hidden_;
    std::function<void()> changeHandler_;
    std::function<QPoint()> anchor_;
    std::function<HostedMenu(const std::string&)> host_;
    bool changePosted_ = false;
    // The change handler runs: a scan it asks for answers a change of the bus.
    bool answeringChange_ = false;
    bool hiding_ = false;
    QStringList pushedHidden_;
    QStringList pushedSettled_;
    // By watcher entry, for the items listed last.
    std::map<QString, RowIcon> rowIcons_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace velomar
