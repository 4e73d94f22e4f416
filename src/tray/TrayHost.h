#pragma once

#include "tray/DesktopEntries.h"
#include "tray/ItemAddress.h"
#include "tray/ItemProperties.h"
#include "tray/TrayNaming.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

#include <cstdint>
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
    ItemProperties properties;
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
// Threads: main thread only.
class TrayHost : public QObject {
    Q_OBJECT

public:
    static constexpr int callTimeoutMs = 5000;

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

    void track(const QString& entry);
    void fetchProperties(const QString& entry);
    void fetchOwner(const QString& entry);
    void resolveNames(Tracked& tracked);
    bool ready(const Tracked& tracked) const;
    void notify();

    QDBusConnection connection_;
    int ownPid_;
    std::map<QString, Tracked> tracked_;
    std::uint64_t nextSequence_ = 0;
    std::function<void()> changed_;
    std::shared_ptr<const DesktopEntries> desktopEntries_;
    std::future<std::shared_ptr<const DesktopEntries>> readingEntries_;
    // Every pending call's callback checks this: answers for an item that went are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velomar
