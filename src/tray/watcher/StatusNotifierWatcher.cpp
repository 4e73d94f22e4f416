/*
 * Keeps the registered items and hosts in the order they arrived and tells the bus about them. An
 * item registered under the caller's own connection name is added at once; under another name it
 * waits for answers from the bus daemon, handled in callbacks. A new item is first reported
 * through `allItemsChanged` alone, and reaches the bus when `settle` or `setEntryStates` makes
 * `announced` true. `NameOwnerChanged` leads to `removeWhere`, which drops what the lost name
 * carried.
 */
#include "tray/watcher/StatusNotifierWatcher.h"

#include "tray/bus/BusCalls.h"
#include "tray/host/ItemAddress.h"

#include <QDBusMessage>
#include <QTimer>

#include <algorithm>

namespace velomar {

namespace {

// Applies to each question to the bus on its own: a registration that needs all three can take
// about 15 seconds to be answered.
constexpr int ownerCheckTimeoutMs = 5000;

}  // namespace

StatusNotifierWatcher::StatusNotifierWatcher(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)) {}

StatusNotifierWatcher::~StatusNotifierWatcher() {
    if (started_) connection_.unregisterObject(QString::fromLatin1(objectPath));
}

void StatusNotifierWatcher::start() {
    if (started_) return;
    started_ = true;
    // Scriptable members alone are exported, so `start`, `setEntryStates`, `repeatAllItems` and
    // `allItemsChanged` cannot be reached from the bus.
    connection_.registerObject(QString::fromLatin1(objectPath), this,
                               QDBusConnection::ExportScriptableContents);
    connection_.connect(BusCalls::busService, BusCalls::busPath, BusCalls::busService,
                        QStringLiteral("NameOwnerChanged"), this,
                        SLOT(nameOwnerChanged(QString, QString, QString)));
}

QStringList StatusNotifierWatcher::visibleItems() const {
    QStringList entries;
    for (const Item& item : items_) {
        if (announced(item)) entries.append(item.entry);
    }
    return entries;
}

QStringList StatusNotifierWatcher::allEntries() const {
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(items_.size()));
    for (const Item& item : items_) entries.append(item.entry);
    return entries;
}

// Counts against the connection that serves the items, which need not be the one that called: its
// 65th item is refused, as is the 1025th overall. On false the error reply has already been sent,
// so the caller must return without answering.
bool StatusNotifierWatcher::withinLimits(const QString& owner, const QDBusMessage& request) {
    const auto own = std::count_if(items_.begin(), items_.end(),
                                   [&](const Item& item) { return item.owner == owner; });
    if (own < maxItemsPerConnection && static_cast<int>(items_.size()) < maxItems) return true;
    connection_.send(request.createErrorReply(QDBusError::LimitsExceeded,
                                              QStringLiteral("Too many items registered")));
    return false;
}

bool StatusNotifierWatcher::known(const QString& entry) const {
    return std::any_of(items_.begin(), items_.end(), [&](const Item& item) { return item.entry == entry; });
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service) {
    if (!calledFromDBus()) return;
    const QString sender = message().service();
    const auto address = ItemAddress::parse(service.toStdString(), sender.toStdString());
    if (!address) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Not a bus name or object path"));
        return;
    }
    const QString entry = QString::fromStdString(address->text());
    const QString name = QString::fromStdString(address->service);
    // Without this QtDBus would answer by itself when the slot returns, before the checks are
    // done. From here on each path has to send its own reply, using the copy of the message,
    // because `message()` belongs to the current call only.
    setDelayedReply(true);
    const QDBusMessage request = message();
    // A well-known name takes this way too, even when the sender owns it, since only the bus can
    // tell who the owner is.
    if (name != sender) {
        admitFromOtherConnection(request, entry, name, sender);
        return;
    }
    // Registering again what is there adds nothing and is no error.
    if (!known(entry)) {
        if (!withinLimits(sender, request)) return;
        addItem({entry, name, sender});
    }
    connection_.send(request.createReply());
}

// Asks the bus up to three things in turn: the name's owner, the owner's process and the sender's
// process. Each answer either starts the next question or ends in `refuse` or `accept`, which
// reply. The callbacks run after this function has returned, so they hold their values by copy.
void StatusNotifierWatcher::admitFromOtherConnection(const QDBusMessage& request, const QString& entry,
                                                     const QString& name, const QString& sender) {
    const auto refuse = [this, request](const QString& why) {
        connection_.send(request.createErrorReply(QDBusError::AccessDenied, why));
    };
    const auto accept = [this, request, entry, name](const QString& owner) {
        // Looked up only now, after the bus has answered: of two requests for one entry under way
        // together, the second finds it here and gets a plain success.
        if (!known(entry)) {
            if (!withinLimits(owner, request)) return;
            addItem({entry, name, owner});
        }
        connection_.send(request.createReply());
    };
    // The process behind the item's connection must be the sender's: the bus tells both,
    // without this thread waiting for it.
    const auto compareProcesses = [this, sender, refuse, accept](const QString& owner) {
        BusCalls::send(
            connection_, BusCalls::daemonCall(QStringLiteral("GetConnectionUnixProcessID"), {owner}),
            ownerCheckTimeoutMs, this, [this, sender, owner, refuse, accept](const QDBusMessage& ownerPid) {
                // An error or a timeout counts as a refusal, as no process ID can be compared.
                if (ownerPid.type() != QDBusMessage::ReplyMessage || ownerPid.arguments().isEmpty()) {
                    refuse(QStringLiteral("The item's connection is not on the bus"));
                    return;
                }
                BusCalls::send(
                    connection_,
                    BusCalls::daemonCall(QStringLiteral("GetConnectionUnixProcessID"), {sender}),
                    ownerCheckTimeoutMs, this,
                    [owner, pid = ownerPid.arguments().front().toUInt(), refuse,
                     accept](const QDBusMessage& senderPid) {
                        // With the owner in process 4021, a sender in 4021 is accepted and one in
                        // 4050 refused.
                        if (senderPid.type() != QDBusMessage::ReplyMessage ||
                            senderPid.arguments().isEmpty() ||
                            senderPid.arguments().front().toUInt() != pid) {
                            refuse(QStringLiteral(
                                "An item can only be registered by a connection of its own process"));
                            return;
                        }
                        accept(owner);
                    });
            });
    };
    // A unique name, such as `:1.42`, is its own owner, so the first question is skipped.
    if (name.startsWith(QLatin1Char(':'))) {
        compareProcesses(name);
        return;
    }
    BusCalls::send(connection_, BusCalls::daemonCall(QStringLiteral("GetNameOwner"), {name}),
                   ownerCheckTimeoutMs, this,
                   [sender, refuse, accept, compareProcesses](const QDBusMessage& answer) {
                       if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
                           refuse(QStringLiteral("The name has no owner"));
                           return;
                       }
                       const QString owner = answer.arguments().front().toString();
                       // The same connection is the same process, so nothing is left to compare.
                       if (owner == sender) {
                           accept(owner);
                       } else {
                           compareProcesses(owner);
                       }
                   });
}

void StatusNotifierWatcher::addItem(Item item) {
    // Copied before `item` is moved from, because the timer needs it later.
    const QString entry = item.entry;
    items_.push_back(std::move(item));
    emit allItemsChanged(allEntries());
    // Kept from other hosts until Velomar's host knows whether it is hidden, for a while.
    QTimer::singleShot(announceWaitMs, this, [this, entry] { settle(entry); });
}

void StatusNotifierWatcher::settle(const QString& entry) {
    // Searched for by entry, as the item may have been removed during the wait or moved within the
    // vector. One that is settled already was dealt with by `setEntryStates`.
    auto item = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.entry == entry; });
    if (item == items_.end() || item->settled) return;
    item->settled = true;
    if (announced(*item)) emit StatusNotifierItemRegistered(entry);
}

void StatusNotifierWatcher::RegisterStatusNotifierHost(const QString& service) {
    if (!calledFromDBus()) return;
    const QString sender = message().service();
    if (!BusNames::validBusName(service.toStdString())) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Not a bus name"));
        return;
    }
    // The same service from the same sender is counted once: a repeat succeeds without a second
    // signal.
    const bool known = std::any_of(hosts_.begin(), hosts_.end(), [&](const Host& host) {
        return host.service == service && host.owner == sender;
    });
    if (known) return;
    if (static_cast<int>(hosts_.size()) >= maxHosts) {
        sendErrorReply(QDBusError::LimitsExceeded, QStringLiteral("Too many hosts registered"));
        return;
    }
    hosts_.push_back({service, sender});
    emit StatusNotifierHostRegistered();
}

// Signals only the entries whose visibility changes. A shown entry that becomes hidden goes from
// true to false and is reported unregistered; a new one both settled and hidden stays false and is
// never mentioned on the bus. `hidden` replaces the previous set whole, whereas settling is not
// undone.
void StatusNotifierWatcher::setEntryStates(const QStringList& settled, const QStringList& hidden) {
    const QSet<QString> nowHidden(hidden.begin(), hidden.end());
    const QSet<QString> nowSettled(settled.begin(), settled.end());
    for (Item& item : items_) {
        const bool was = announced(item);
        if (nowSettled.contains(item.entry)) item.settled = true;
        const bool is = item.settled && !nowHidden.contains(item.entry);
        if (was && !is) emit StatusNotifierItemUnregistered(item.entry);
        if (!was && is) emit StatusNotifierItemRegistered(item.entry);
    }
    // Stored after the loop, because `announced` must judge each item's earlier state by the old
    // set.
    hidden_ = nowHidden;
}

void StatusNotifierWatcher::nameOwnerChanged(const QString& name, const QString& oldOwner,
                                             const QString& newOwner) {
    // A unique name never changes hands: it only goes. A well-known name that changes
    // hands no longer leads to the connection that registered under it.
    if (oldOwner.isEmpty()) return;
    Q_UNUSED(newOwner);
    removeWhere(name, oldOwner);
}

void StatusNotifierWatcher::removeWhere(const QString& vanishedName, const QString& oldOwner) {
    // When `:1.7` goes, everything served by that connection goes, including items under
    // well-known names; when a well-known name is lost, only what was registered under it does.
    const bool unique = vanishedName.startsWith(QLatin1Char(':'));
    const auto gone = [&](const QString& service, const QString& owner) {
        return unique ? owner == oldOwner : service == vanishedName;
    };

    bool itemsChanged = false;
    for (auto it = items_.begin(); it != items_.end();) {
        if (gone(it->service, it->owner)) {
            // Read before `erase`, which destroys the item. One that was never announced leaves
            // without a bus signal, but `allItemsChanged` still reports the change.
            const bool wasAnnounced = announced(*it);
            const QString entry = it->entry;
            it = items_.erase(it);
            itemsChanged = true;
            if (wasAnnounced) emit StatusNotifierItemUnregistered(entry);
        } else {
            ++it;
        }
    }
    if (itemsChanged) emit allItemsChanged(allEntries());

    const auto hostsBefore = hosts_.size();
    std::erase_if(hosts_, [&](const Host& host) { return gone(host.service, host.owner); });
    // Sent once however many hosts went, even if others remain.
    if (hosts_.size() != hostsBefore) emit StatusNotifierHostUnregistered();
}

}  // namespace velomar
