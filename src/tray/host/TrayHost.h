#pragma once

#include "tray/naming/DesktopEntries.h"
#include "tray/host/ItemAddress.h"
#include "tray/host/ItemProperties.h"
#include "tray/naming/TrayNaming.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QElapsedTimer>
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

// How long Velomar's host waits for items (see TrayHost); tests shorten it.
struct TrayHostTiming {
    // How long a call keeps its place among those in flight.
    int callTimeoutMs = 5000;
    // How long a call waits for its answer.
    int answerWaitMs = 120'000;
    // The pauses before an item that has not answered is asked again: doubling from the
    // first to the longest.
    int firstRetryMs = 1000;
    int maxRetryMs = 60'000;
};

// Velomar's StatusNotifierHost: follows the watcher's list of entries (handed in by
// whoever reads the watcher), finds where each item lives when the watcher named only its
// connection (the watcher's own hint, else the connection's objects, else the default
// path), reads each item's properties with one asynchronous GetAll, its owner's process
// through the bus, and keeps both current on the items' New* signals. Nothing here waits
// for another process: every call is asynchronous, and an item is listed only once its
// answers are in. Items of this process (Velomar's own tray icon) are never listed.
//
// An item that has not answered yet is never given up while it stays registered: its
// call waits up to `answerWaitMs`, and after a failure it is asked again after a pause
// that grows from `firstRetryMs` to `maxRetryMs`, at once when it sends any signal, and
// on reread().
//
// A session may hold hundreds of items, all new at once when Velomar starts. So that
// neither the requests nor their answers take the main thread for long in one go, at
// most `maxCallsInFlight` calls are out at a time, the next sent as one comes back or
// `callTimeoutMs` after it went (a slow item keeps its call, not its place); and while
// answers are still coming, the change handler hears of them at most every
// `notifyIntervalMs` (at once when the last is in), not once per item.
//
// Threads: main thread only.
class TrayHost : public QObject {
    Q_OBJECT

public:
    static constexpr int maxCallsInFlight = 32;
    static constexpr int notifyIntervalMs = 100;
    static constexpr int rereadIntervalMs = 250;

    using Timing = TrayHostTiming;

    TrayHost(QDBusConnection connection, int ownPid,
             std::vector<std::filesystem::path> applicationFolders, Timing timing = {},
             QObject* parent = nullptr);
    ~TrayHost() override;

    // The watcher's entries now, in its order; items not in it are dropped.
    void setEntries(const QStringList& entries);
    void addEntry(const QString& entry);
    void removeEntry(const QString& entry);
    // Where the watcher says the items of bare connection entries live: connection →
    // object path. Used for entries tracked from now on.
    void setPathHints(std::map<QString, QString> hints) { pathHints_ = std::move(hints); }
    // Reads every item again that has no call out (the ones not read yet at once), unless
    // the last reread was less than `rereadIntervalMs` ago.
    void reread();
    // The desktop entries, read beside the main thread from construction on, for whoever
    // else names processes by them (get() waits until they are read).
    std::shared_future<std::shared_ptr<const DesktopEntries>> desktopEntries() const {
        return readingEntries_;
    }

    // The items ready to list, in registration order.
    std::vector<const TrayItem*> readyItems() const;
    const TrayItem* find(const QString& entry) const;
    bool contains(const QString& entry) const { return tracked_.contains(entry); }
    // The entries whose identity is known: the ready ones and this process's own.
    QStringList settledEntries() const;

    // Called (on the main thread) after the ready items or one of them changed.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private Q_SLOTS:
    void itemSignal(const QDBusMessage& message);
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void desktopEntriesRead();

private:
    struct Tracked {
        TrayItem item;
        // The object path is known (given, hinted or found).
        bool located = false;
        bool connectionKnown = false;
        bool propertiesKnown = false;
        bool ownerKnown = false;
        bool fetching = false;
        bool refetch = false;
        // It said its icon is new: its next answer is news even if it reads the same,
        // since the picture behind the same name may have changed.
        bool iconAnnounced = false;
        // Reads in a row that got no answer: the pause before the next grows with them.
        int failures = 0;
        std::vector<std::string> programNames;
    };

    enum class Fetch { location, properties, owner };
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
    // Every call sent by sendQueued() gives its place back here once, answered or not,
    // item gone or not.
    std::function<void()> takePlace();
    void placeFreed();
    void sendLocation(const QString& entry);
    void sendProperties(const QString& entry);
    void sendOwner(const QString& entry);
    void propertiesAnswered(Tracked& tracked, const QDBusMessage& answer);
    void retryLater(const Tracked& tracked);
    Tracked* current(const QString& entry, std::uint64_t sequence);
    // The connection the item's signals come from, once known.
    static QString connectionOf(const Tracked& tracked);
    void resolveNames(Tracked& tracked);
    bool settled(const Tracked& tracked) const;
    bool ready(const Tracked& tracked) const;
    // The ready items changed.
    void notify();
    void notifyNow();

    QDBusConnection connection_;
    int ownPid_;
    Timing timing_;
    std::map<QString, Tracked> tracked_;
    std::map<QString, QString> pathHints_;
    std::uint64_t nextSequence_ = 0;
    std::deque<Request> queued_;
    int inFlight_ = 0;
    QTimer notifyTimer_;
    QElapsedTimer lastReread_;
    std::function<void()> changed_;
    std::shared_ptr<const DesktopEntries> desktopEntries_;
    std::shared_future<std::shared_ptr<const DesktopEntries>> readingEntries_;
};

}  // namespace velomar
