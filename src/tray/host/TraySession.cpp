#include "tray/host/TraySession.h"
#include "tray/bus/BusNames.h"

#include "tray/bus/BusCalls.h"
#include "tray/bus/BusValueReader.h"
#include "tray/watcher/WatcherList.h"

#include <QDBusMessage>
#include <QTimer>

namespace velomar {

namespace {

const QString watcherService = QString::fromLatin1(StatusNotifierWatcher::serviceName);
const QString watcherPath = QString::fromLatin1(StatusNotifierWatcher::objectPath);
// RequestName's flag (do not wait in the queue) and its answer (we own the name now).
constexpr uint doNotQueue = 4;
constexpr uint primaryOwner = 1;

}  // namespace

TraySession::TraySession(QDBusConnection connection, int ownPid,
                         std::vector<std::filesystem::path> applicationFolders,
                         TrayHost::Timing hostTiming, QObject* parent)
    : QObject(parent),
      connection_(connection),
      ownPid_(ownPid),
      host_(connection, ownPid, std::move(applicationFolders), hostTiming) {}

TraySession::~TraySession() {
    // The bus would free both names when the connection closes; a shared connection may
    // outlive us, so they are given back now. Sent, not awaited.
    if (watcher_) connection_.send(BusCalls::daemonCall(QStringLiteral("ReleaseName"), {watcherService}));
    connection_.send(BusCalls::daemonCall(QStringLiteral("ReleaseName"), {hostService()}));
}

QString TraySession::hostService() const {
    return QString::fromLatin1(BusNames::hostServicePrefix) + QString::number(ownPid_);
}

void TraySession::start(std::function<void()> ready) {
    ready_ = std::move(ready);
    connection_.connect(BusCalls::busService, BusCalls::busPath, BusCalls::busService,
                        QStringLiteral("NameOwnerChanged"), this,
                        SLOT(nameOwnerChanged(QString, QString, QString)));

    watcher_ = std::make_unique<WatcherThread>(connection_);
    BusCalls::send(connection_,
                   BusCalls::daemonCall(QStringLiteral("RequestName"),
                                        {watcherService, QVariant::fromValue(doNotQueue)}),
                   startTimeoutMs, this, [this](const QDBusMessage& answer) {
                       watcherIsOurs_ = answer.type() == QDBusMessage::ReplyMessage &&
                                        !answer.arguments().isEmpty() &&
                                        answer.arguments().front().toUInt() == primaryOwner;
                       decide();
                   });
    BusCalls::send(connection_,
                   BusCalls::daemonCall(QStringLiteral("NameHasOwner"), {QString::fromLatin1(plasmaService)}),
                   startTimeoutMs, this, [this](const QDBusMessage& answer) {
                       plasmaRuns_ = answer.type() == QDBusMessage::ReplyMessage &&
                                     !answer.arguments().isEmpty() &&
                                     answer.arguments().front().toBool();
                       decide();
                   });
    // The bus handles our calls in order: the name is ours before any watcher hears of it.
    connection_.send(BusCalls::daemonCall(QStringLiteral("RequestName"),
                                          {hostService(), QVariant::fromValue(doNotQueue)}));
}

void TraySession::decide() {
    if (!watcherIsOurs_ || !plasmaRuns_ || hiding_) return;
    // Plasma's own tray decides what it shows: there, hiding goes through Plasma even
    // in the odd case that the watcher is ours.
    if (*plasmaRuns_) {
        hiding_ = Hiding::plasma;
    } else {
        hiding_ = *watcherIsOurs_ ? Hiding::ownWatcher : Hiding::unavailable;
    }
    if (*watcherIsOurs_) {
        // Our host hears of every item, hidden or not, straight from the watcher.
        connect(watcher_->watcher(), &StatusNotifierWatcher::allItemsChanged, &host_,
                &TrayHost::setEntries, Qt::QueuedConnection);
        // Items may have registered while the decision waited for the bus's answers.
        QMetaObject::invokeMethod(watcher_->watcher(), &StatusNotifierWatcher::repeatAllItems,
                                  Qt::QueuedConnection);
    } else {
        watcher_.reset();
        followForeignWatcher();
    }
    registerHost();
}

void TraySession::followForeignWatcher() {
    if (!following_) {
        following_ = true;
        connection_.connect(watcherService, watcherPath, watcherService,
                            QStringLiteral("StatusNotifierItemRegistered"), this,
                            SLOT(foreignItemRegistered(QString)));
        connection_.connect(watcherService, watcherPath, watcherService,
                            QStringLiteral("StatusNotifierItemUnregistered"), this,
                            SLOT(foreignItemUnregistered(QString)));
    }
    readForeignWatcher([this](std::optional<QStringList> entries) {
        if (entries) host_.setEntries(*entries);
    });
}

void TraySession::readForeignWatcher(std::function<void(std::optional<QStringList>)> then) {
    QDBusMessage getAll = QDBusMessage::createMethodCall(watcherService, watcherPath,
                                                         BusCalls::propertiesInterface, QStringLiteral("GetAll"));
    getAll << watcherService;
    BusCalls::send(connection_, getAll, startTimeoutMs, this,
                   [this, then = std::move(then)](const QDBusMessage& answer) {
                       if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
                           then(std::nullopt);
                           return;
                       }
                       const WatcherList list =
                           WatcherList::decode(BusValueReader::read(answer.arguments().front()));
                       std::map<QString, QString> hints;
                       for (const auto& [service, path] : list.paths)
                           hints.emplace(QString::fromStdString(service), QString::fromStdString(path));
                       host_.setPathHints(std::move(hints));
                       QStringList entries;
                       for (const std::string& entry : list.entries) entries.append(QString::fromStdString(entry));
                       then(entries);
                   });
}

void TraySession::registerHost() {
    QDBusMessage call = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService,
                                                       QStringLiteral("RegisterStatusNotifierHost"));
    call << hostService();
    const int registration = ++registration_;
    BusCalls::send(connection_, call, startTimeoutMs, this, [this, registration](const QDBusMessage& answer) {
        if (registration != registration_) return;
        if (answer.type() == QDBusMessage::ErrorMessage && registerAttempt_ + 1 < registerAttempts) {
            registerHostAgain();
            return;
        }
        registerAttempt_ = 0;
        if (!ready_) return;
        auto ready = std::move(ready_);
        ready_ = nullptr;
        ready();
    });
}

void TraySession::registerHostAgain() {
    const int delay = registerRetryMs << registerAttempt_;
    ++registerAttempt_;
    const int registration = registration_;
    QTimer::singleShot(delay, this, [this, registration] {
        if (registration != registration_) return;
        // Its list may have failed the same way.
        if (!watcher_) followForeignWatcher();
        registerHost();
    });
}

void TraySession::setEntryStates(const QStringList& settled, const QStringList& hidden) {
    if (!watcher_) return;
    // Plasma's tray hides for itself even when the watcher is ours.
    const QStringList kept = hiding() == Hiding::ownWatcher ? hidden : QStringList();
    QMetaObject::invokeMethod(
        watcher_->watcher(),
        [watcher = watcher_->watcher(), settled, kept] { watcher->setEntryStates(settled, kept); },
        Qt::QueuedConnection);
}

void TraySession::foreignItemRegistered(const QString& entry) {
    if (entry.contains(QLatin1Char('/'))) {
        host_.addEntry(entry);
        return;
    }
    // Only the connection: the watcher may say where on it the item lives.
    readForeignWatcher([this, entry](std::optional<QStringList> entries) {
        if (!entries || entries->contains(entry)) host_.addEntry(entry);
    });
}

void TraySession::reread() {
    // One read of the watcher at a time, however often the user asks: it answers them all.
    if (hiding_ && !watcher_ && !rereadingWatcher_) {
        rereadingWatcher_ = true;
        readForeignWatcher([this](std::optional<QStringList> entries) {
            rereadingWatcher_ = false;
            if (entries) host_.setEntries(*entries);
        });
    }
    host_.reread();
}
void TraySession::foreignItemUnregistered(const QString& entry) { host_.removeEntry(entry); }

void TraySession::nameOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
    // Another program's watcher that restarted knows nothing of us or of the items it
    // had: register again and read its list afresh.
    if (name != watcherService || newOwner.isEmpty() || !hiding_ || watcher_) return;
    registerAttempt_ = 0;
    followForeignWatcher();
    registerHost();
}

}  // namespace velomar
