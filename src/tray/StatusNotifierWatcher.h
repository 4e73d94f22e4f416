#pragma once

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
// always carries every entry.
//
// Registration is checked: a connection may register only an item on itself or on a
// name it owns, and only so many, so that no process can list or drop another's items
// nor make the list grow without bound.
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
    static constexpr const char* serviceName = "org.kde.StatusNotifierWatcher";
    static constexpr const char* objectPath = "/StatusNotifierWatcher";
    static constexpr int maxItemsPerConnection = 64;
    static constexpr int maxItems = 1024;
    static constexpr int maxHosts = 64;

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
    // Entries (as listed) to keep from other hosts.
    void setHiddenEntries(const QStringList& entries);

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
        // The unique name of the connection that registered it.
        QString owner;
    };
    struct Host {
        QString service;
        QString owner;
    };

    // Answers the pending call with an error when `owner` may not register `service`.
    bool admit(const QString& entry, const QString& service, const QString& owner);
    void addItem(Item item);
    void removeWhere(const QString& vanishedName, const QString& oldOwner);
    QStringList allEntries() const;

    QDBusConnection connection_;
    std::vector<Item> items_;
    std::vector<Host> hosts_;
    QSet<QString> hidden_;
    bool started_ = false;
};

}  // namespace velomar
