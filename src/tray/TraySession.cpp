#include "tray/TraySession.h"

#include "tray/BusCalls.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace velomar {

namespace {

const QString watcherService = QString::fromLatin1(StatusNotifierWatcher::serviceName);
const QString watcherPath = QString::fromLatin1(StatusNotifierWatcher::objectPath);
// RequestName's flag (do not wait in the queue) and its answer (we own the name now).
constexpr uint doNotQueue = 4;
constexpr uint primaryOwner = 1;

}  // namespace

TraySession::TraySession(QDBusConnection connection, int ownPid,
                         std::vector<std::filesystem::path> applicationFolders, QObject* parent)
    : QObject(parent),
      connection_(connection),
      ownPid_(ownPid),
      host_(connection, ownPid, std::move(applicationFolders)) {}

TraySession::~TraySession() {
    // The bus would free both names when the connection closes; a shared connection may
    // outlive us, so they are given back now. Sent, not awaited.
    if (watcher_) connection_.send(BusCalls::daemonCall(QStringLiteral("ReleaseName"), {watcherService}));
    connection_.send(BusCalls::daemonCall(QStringLiteral("ReleaseName"), {hostService()}));
}

QString TraySession::hostService() const {
    return QStringLiteral("org.kde.StatusNotifierHost-%1").arg(ownPid_);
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
    QDBusMessage get = QDBusMessage::createMethodCall(watcherService, watcherPath,
                                                      BusCalls::propertiesInterface, QStringLiteral("Get"));
    get << watcherService << QStringLiteral("RegisteredStatusNotifierItems");
    BusCalls::send(connection_, get, startTimeoutMs, this, [this](const QDBusMessage& answer) {
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return;
        const QVariant value = answer.arguments().front().value<QDBusVariant>().variant();
        host_.setEntries(value.toStringList());
    });
}

void TraySession::registerHost() {
    QDBusMessage call = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService,
                                                       QStringLiteral("RegisterStatusNotifierHost"));
    call << hostService();
    BusCalls::send(connection_, call, startTimeoutMs, this, [this](const QDBusMessage&) {
        if (!ready_) return;
        auto ready = std::move(ready_);
        ready_ = nullptr;
        ready();
    });
}

void TraySession::setHiddenEntries(const QStringList& entries) {
    if (hiding() != Hiding::ownWatcher || !watcher_) return;
    QMetaObject::invokeMethod(
        watcher_->watcher(), [watcher = watcher_->watcher(), entries] { watcher->setHiddenEntries(entries); },
        Qt::QueuedConnection);
}

void TraySession::foreignItemRegistered(const QString& entry) { host_.addEntry(entry); }
void TraySession::foreignItemUnregistered(const QString& entry) { host_.removeEntry(entry); }

void TraySession::nameOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
    // Another program's watcher that restarted knows nothing of us or of the items it
    // had: register again and read its list afresh.
    if (name != watcherService || newOwner.isEmpty() || !hiding_ || watcher_) return;
    followForeignWatcher();
    registerHost();
}

}  // namespace velomar
