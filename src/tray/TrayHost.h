#pragma once

#include "tray/DesktopEntries.h"
#include "tray/ItemAddress.h"
#include "tray/ItemProperties.h"
#include "tray/TrayNaming.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velomar {

// One item the host follows, once everything about it is known.
struct TrayItem {
    QString entry;
    ItemAddress address;
    // The unique name of the connection that serves the item.
    QString connection;
    // Shared with what the listing hands out, and replaced (never changed) when the item
    // answers anew: an unchanged pointer is an unchanged item.
    std::shared_ptr<const ItemProperties> properties = std::make_shared<const ItemProperties>();
    TrayOwner owner;
    std::optional<int> pid;
    // Registration order: the first item seen has the smallest number.
    std::uint64_t sequence = 0;
};

// Velomar's StatusNotifierHost: follows the watcher's list of entries (handed in by
// whoever reads the watcher), reads each item's properties with one asynchronous
// GetAll, its owner's process through the bus, and keeps both current on the items'
// New* signals. Nothing here waits for another process: every call is asynchronous,
// with a bounded time, and an item is listed only once its answers are in. Items of
// this process (Velomar's own tray icon) are never listed.
//
// A session may hold hundreds of items, all new at once when Velomar starts. So that
// neither the requests nor their answers take the main thread for long in one go, at
// most `maxCallsInFlight` calls are out at a time, the next sent as one comes back;
// and while answers are still coming, the change handler hears of them at most every
// `notifyIntervalMs` (at once when the last is in), not once per item.
//
// Threads: main thread only.
class TrayHost : public QObject {
    Q_OBJECT

public:
    static constexpr int callTimeoutMs = 5000;
    static constexpr int maxCallsInFlight = 32;
    static constexpr int notifyIntervalMs = 100;

    TrayHost(QDBusConnection connection, int ownPid,
             std::vector<std::filesystem::path> applicationFolders, QObject* parent = nullptr);
    ~TrayHost() override;

    // The watcher's entries now, in its order; items not in it are dropped.
    void setEntries(const QStringList& entries);
    void addEntry(const QString& entry);
    void removeEntry(const QString& entry);

    // The items ready to list, in registration order.
    std::vector<const TrayItem*> readyItems() const;
    const TrayItem* find(const QString& entry) const;
    bool contains(const QString& entry) const { return tracked_.contains(entry); }

    // Called (on the main thread) after the ready items or one of them changed.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private Q_SLOTS:
    void itemSignal(const QDBusMessage& message);
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void desktopEntriesRead();

private:
    struct Tracked {
        TrayItem item;
        bool connectionKnown = false;
        bool propertiesKnown = false;
        bool ownerKnown = false;
        bool fetching = false;
        bool refetch = false;
        std::vector<std::string> programNames;
    };

    enum class Fetch { properties, owner };
    struct Request {
        QString entry;
        std::uint64_t sequence;
        Fetch what;
    };

    void track(const QString& entry);
    void fetchProperties(const QString& entry);
    // Queues a call about the item and sends what the window allows.
    void request(const Tracked& tracked, Fetch what);
    void sendQueued();
    // Every call sent by sendQueued() ends here, answered or not, item gone or not.
    void callDone();
    void sendProperties(const QString& entry);
    void sendOwner(const QString& entry);
    Tracked* current(const QString& entry, std::uint64_t sequence);
    void resolveNames(Tracked& tracked);
    bool ready(const Tracked& tracked) const;
    // The ready items changed.
    void notify();
    void notifyNow();

    QDBusConnection connection_;
    int ownPid_;
    std::map<QString, Tracked> tracked_;
    std::uint64_t nextSequence_ = 0;
    std::deque<Request> queued_;
    int inFlight_ = 0;
    QTimer notifyTimer_;
    std::function<void()> changed_;
    std::shared_ptr<const DesktopEntries> desktopEntries_;
    std::future<std::shared_ptr<const DesktopEntries>> readingEntries_;
    // Every pending call's callback checks this: answers for an item that went are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velomar
