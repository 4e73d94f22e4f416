#pragma once

#include "tray/MenuLayout.h"
#include "tray/MenuOwner.h"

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
// "clicked", and LayoutUpdated or ItemsPropertiesUpdated while the menu is open redraws it. A
// submenu the layout left empty is asked for when it is about to open.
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

    static void open(QDBusConnection connection, QString service, QString menuPath, QPoint anchor,
                     int timeoutMs, Done done, MenuOwner owner = {});

    // The session's menu while it is shown; for tests, which look at what was drawn.
    QMenu* menu() const { return menu_; }
    static TrayMenuSession* current();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void layoutChanged(const QDBusMessage& message);

private:
    TrayMenuSession(QDBusConnection connection, QString service, QString menuPath, QPoint anchor,
                    int timeoutMs, Done done, MenuOwner owner);
    ~TrayMenuSession() override;

    void start();
    void fetch(int parentID, std::vector<std::int32_t> ancestors, QMenu* target);
    void finish(std::optional<std::string> message);
    void sendEvent(int id, const QString& event);
    void showMenu(const MenuLayout& layout);
    // Submenus are rebuilt with every layout: each one's opening is watched anew.
    void watchSubmenus(QMenu& menu);

    QDBusConnection connection_;
    QString service_;
    QString path_;
    QPoint anchor_;
    int timeoutMs_;
    Done done_;
    MenuOwner owner_;
    QPointer<QMenu> menu_;
    bool refetching_ = false;
};

}  // namespace velomar
