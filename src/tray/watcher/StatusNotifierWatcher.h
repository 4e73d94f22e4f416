#pragma once

#include "tray/bus/BusNames.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <vector>

namespace velomar {

// The session's org.kde.StatusNotifierWatcher when no other program provides one: the
// list of registered items and hosts, kept current through the bus's NameOwnerChanged.
//
// Hiding: the entries in the hidden set are left out of what the bus sees (the
// RegisteredStatusNotifierItems property and the Registered/Unregistered signals), so
// every other host drops them; allItemsChanged, for Velomar's own host in this process,
// always carries every entry. Whether a new item is hidden is known only once its
// properties are read (its identity), so a new entry is announced to other hosts only
// when Velomar's host has settled it as shown (setEntryStates), or `announceWaitMs`
// after it registered, whichever comes first: a hidden item is never seen elsewhere,
// and an item that does not answer Velomar is not kept from the others for long.
//
// Registration is checked: the item's connection (the name itself, or the owner of a
// well-known name) must be the registering connection or another connection of the same
// process — KDE's tray library registers from one connection an item it serves on
// another — so that no process can list or drop another's items; and only so many, so
// that the list cannot grow without bound.
//
// Threads: lives on a thread of its own (see WatcherThread), so that a synchronous
// call from the main thread to the watcher, such as Qt's check for a tray host when
// the application creates its own tray icon, finds it answering. Call its slots by
// queued invocation; its Qt signals arrive queued.
class StatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ visibleItems SCRIPTABLE true)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered SCRIPTABLE true)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion SCRIPTABLE true)

public:
    static constexpr const char* serviceName = BusNames::watcherService;
    static constexpr const char* objectPath = BusNames::watcherPath;
    static constexpr int maxItemsPerConnection = 64;
    static constexpr int maxItems = 1024;
    static constexpr int maxHosts = 64;
    static constexpr int announceWaitMs = 5000;

    explicit StatusNotifierWatcher(QDBusConnection connection, QObject* parent = nullptr);
    ~StatusNotifierWatcher() override;

    QStringList visibleItems() const;
    bool hostRegistered() const { return !hosts_.empty(); }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& service);
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString& service);

    // Exports the object and listens for owners going away; call once, on its thread.
    void start();
    // Emits allItemsChanged with every entry now, for a receiver that connected late.
    void repeatAllItems() { emit allItemsChanged(allEntries()); }
    // What Velomar's host knows of the entries: `settled` are those whose identity is
    // known, `hidden` those of them to keep from other hosts. Entries not named in
    // `settled` keep their state.
    void setEntryStates(const QStringList& settled, const QStringList& hidden);

Q_SIGNALS:
    Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString& service);
    Q_SCRIPTABLE void StatusNotifierItemUnregistered(const QString& service);
    Q_SCRIPTABLE void StatusNotifierHostRegistered();
    Q_SCRIPTABLE void StatusNotifierHostUnregistered();

    // Every registered entry, hidden or not, after each change.
    void allItemsChanged(const QStringList& entries);

private Q_SLOTS:
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    struct Item {
        QString entry;
        QString service;
        // The unique name of the connection that serves it.
        QString owner;
        // Settled by Velomar's host, or waited for long enough: no longer kept back.
        bool settled = false;
    };
    struct Host {
        QString service;
        QString owner;
    };

    // Whether `owner` may add one more item; answers `request` with an error when not.
    bool known(const QString& entry) const;
    bool withinLimits(const QString& owner, const QDBusMessage& request);
    // Registers `entry` once `sender` is known to be allowed to: the connection serving
    // it is the sender or another connection of its process. Answers `request`.
    void admitFromOtherConnection(const QDBusMessage& request, const QString& entry,
                                  const QString& name, const QString& sender);
    void addItem(Item item);
    void settle(const QString& entry);
    bool announced(const Item& item) const { return item.settled && !hidden_.contains(item.entry); }
    void removeWhere(const QString& vanishedName, const QString& oldOwner);
    QStringList allEntries() const;

    QDBusConnection connection_;
    std::vector<Item> items_;
    std::vector<Host> hosts_;
    QSet<QString> hidden_;
    bool started_ = false;
};

}  // namespace velomar
