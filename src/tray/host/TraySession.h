#pragma once

#include "tray/host/TrayHost.h"
#include "tray/bus/BusNames.h"
#include "tray/watcher/WatcherThread.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velomar {

// Velomar on the session's tray: whichever StatusNotifierWatcher serves (ours when no
// other program provides one), our host registered with it, and how items can be
// hidden here, decided once at start:
// - ownWatcher: the watcher is ours and leaves hidden items out of what other hosts see;
// - plasma: Plasma's shell is on the bus and hides through its scripting interface
//   (whoever's the watcher);
// - unavailable: another watcher serves and nothing documented hides its items.
//
// Threads: main thread (our watcher runs on its own thread; see WatcherThread).
class TraySession : public QObject {
    Q_OBJECT

public:
    enum class Hiding { ownWatcher, plasma, unavailable };

    static constexpr const char* plasmaService = BusNames::plasmaService;
    static constexpr int startTimeoutMs = 5000;
    // A watcher that refuses the host (one that has taken its name but serves no object
    // yet, as when it starts beside Velomar at login) is asked again after this, doubling,
    // so many times.
    static constexpr int registerRetryMs = 100;
    static constexpr int registerAttempts = 7;

    TraySession(QDBusConnection connection, int ownPid,
                std::vector<std::filesystem::path> applicationFolders,
                TrayHost::Timing hostTiming = {}, QObject* parent = nullptr);
    ~TraySession() override;

    // Decides the watcher and the way of hiding and registers our host. `ready` runs
    // once on the main thread when the host is registered (or the watcher refused it every
    // time it was asked):
    // only then may the application create its own tray icon, since Qt looks for a host
    // once, at its first icon.
    void start(std::function<void()> ready);

    bool started() const { return hiding_.has_value(); }
    Hiding hiding() const { return hiding_.value_or(Hiding::unavailable); }
    TrayHost& host() { return host_; }
    const QDBusConnection& connection() const { return connection_; }
    QString hostService() const;

    // Reads the watcher's list (another program's; ours tells us every change) and every
    // item again. Nothing waits: the answers come as changes of the host.
    void reread();

    // With our own watcher: the entries whose identity the host knows, and those of them
    // to keep from other hosts (see StatusNotifierWatcher::setEntryStates; hidden ones
    // only where the watcher is how items hide). Otherwise nothing.
    void setEntryStates(const QStringList& settled, const QStringList& hidden);

private Q_SLOTS:
    void foreignItemRegistered(const QString& entry);
    void foreignItemUnregistered(const QString& entry);
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    void decide();
    void followForeignWatcher();
    // Reads another program's watcher: its entries, and where the items of entries that
    // name only a connection live when it says so (RegisteredSNIEntries, a(ss), which
    // status-notifier-watcher keeps); then `then`.
    // `then` gets nothing when the watcher did not answer.
    void readForeignWatcher(std::function<void(std::optional<QStringList> entries)> then);
    void registerHost();
    // Asks the watcher again later: it refused the host.
    void registerHostAgain();

    QDBusConnection connection_;
    int ownPid_;
    TrayHost host_;
    std::unique_ptr<WatcherThread> watcher_;
    std::optional<bool> watcherIsOurs_;
    std::optional<bool> plasmaRuns_;
    std::optional<Hiding> hiding_;
    std::function<void()> ready_;
    bool following_ = false;
    int registerAttempt_ = 0;
    // Counts the registrations begun, so that the answer or retry of an older one drops out.
    int registration_ = 0;
    bool rereadingWatcher_ = false;
};

}  // namespace velomar
