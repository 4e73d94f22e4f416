#pragma once

#include "tray/menus/MenuLayout.h"
#include "tray/menus/MenuOwner.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>


namespace velomar {

// One open of an item's com.canonical.dbusmenu: AboutToShow and GetLayout sent together,
// the answer drawn as a QMenu at `anchor`, a popup of `owner`'s window when it has one
// (and not at all once that window is no longer shown); a chosen entry goes back as Event
// "clicked", and LayoutUpdated or ItemsPropertiesUpdated while the menu is open updates
// it in place (it stays open, and the keyboard's place with it). A submenu the layout
// left empty is asked for when it is about to open and placed on the screen once its
// entries are in.
//
// For a screen reader the menu is named `title` (it is a popup of its own, which the
// application lists among its windows); when one listens, the menu opens with the
// keyboard on its first entry, as opened from the keyboard, so that the entry is
// announced. An entry chosen through its accessible action closes the menu as Return
// does.
//
// `done` runs once: absent when the menu is on screen, a message when the item did not
// answer with a layout within `timeout` (the main thread never waits for it). The
// session deletes itself when its menu closes or the open failed.
//
// Threads: main thread.
class TrayMenuSession : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<std::string>)>;

    static void open(QDBusConnection connection, QString service, QString menuPath, QString title,
                     QPoint anchor, int timeoutMs, Done done, MenuOwner owner = {});

    // The session's menu while it is shown; for tests, which look at what was drawn.
    QMenu* menu() const { return menu_; }
    static TrayMenuSession* current();
    // How often the open menu was brought to a layout its item changed (read again after
    // LayoutUpdated or ItemsPropertiesUpdated); for tests, which wait for it.
    int updates() const { return updates_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void layoutChanged(const QDBusMessage& message);
    void chosen(QAction* action);

private:
    TrayMenuSession(QDBusConnection connection, QString service, QString menuPath, QString title,
                    QPoint anchor, int timeoutMs, Done done, MenuOwner owner);
    ~TrayMenuSession() override;

    void start();
    void fetch(int parentID, QMenu* target);
    void finish(std::optional<std::string> message);
    void sendEvent(int id, const QString& event);
    void showMenu(const MenuLayout& layout);
    // Every menu of the tree is watched for opening and for a chosen entry; submenus come
    // and go with the layout, so this runs after every update.
    void watchMenus();
    // An open submenu served lazily shows what it fetched before; ask for it again.
    void refetchOpenLazySubmenus();
    // Keeps `menu` and its open submenus wholly on the screen after their size changed.
    void placeOnScreen(QMenu& menu);
    std::vector<std::int32_t> ancestorsOf(const QMenu& submenu) const;

    QDBusConnection connection_;
    QString service_;
    QString path_;
    QString title_;
    QPoint anchor_;
    int timeoutMs_;
    Done done_;
    MenuOwner owner_;
    QPointer<QMenu> menu_;
    bool refetching_ = false;
    int updates_ = 0;
};

}  // namespace velomar
