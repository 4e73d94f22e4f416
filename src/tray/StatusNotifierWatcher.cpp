/*
 * Keeps the tray items and hosts that register over D-Bus and announces their coming and going. A
 * registration arrives from the bus, is checked for address, ownership and limits, and reaches the
 * list through addItem(); when a name loses its owner, nameOwnerChanged() leads to removeWhere(),
 * which drops what depended on it. Hidden entries stay in items_ but are left out of
 * visibleItems() and the item signals, while allItemsChanged carries the full list. Nothing can
 * arrive from the bus until start() has exported the object and subscribed to owner changes.
 */
#include "tray/StatusNotifierWatcher.h"

#include "tray/ItemAddress.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>

namespace velomar {

namespace {

const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");
const QString busInterface = QStringLiteral("org.freedesktop.DBus");
// Running into this limit counts as an error answer, so the registration is refused.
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
    // Only members marked scriptable are exported; the other slots and signals stay off the bus.
    connection_.registerObject(QString::fromLatin1(objectPath), this,
                               QDBusConnection::ExportScriptableContents);
    connection_.connect(busService, busPath, busInterface, QStringLiteral("NameOwnerChanged"), this,
                        SLOT(nameOwnerChanged(QString, QString, QString)));
}

QStringList StatusNotifierWatcher::visibleItems() const {
    QStringList entries;
    for (const Item& item : items_) {
        if (!hidden_.contains(item.entry)) entries.append(item.entry);
    }
    return entries;
}

QStringList StatusNotifierWatcher::allEntries() const {
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(items_.size()));
    for (const Item& item : items_) entries.append(item.entry);
    return entries;
}

// True means that the caller should add the item. A refusal for too many items is answered here
// through the current call's context, so this works only while the D-Bus call is being handled.
// Duplicates are looked for before the limits, so registering again succeeds even when the list is
// full.
bool StatusNotifierWatcher::admit(const QString& entry, const QString& service,
                                  const QString& owner) {
    Q_UNUSED(service);
    const auto known = std::find_if(items_.begin(), items_.end(),
                                    [&](const Item& item) { return item.entry == entry; });
    if (known != items_.end()) return false;  // already there: nothing to add, not an error
    const auto own = std::count_if(items_.begin(), items_.end(),
                                   [&](const Item& item) { return item.owner == owner; });
    if (own >= maxItemsPerConnection || static_cast<int>(items_.size()) >= maxItems) {
        sendErrorReply(QDBusError::LimitsExceeded, QStringLiteral("Too many items registered"));
        return false;
    }
    return true;
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service) {
    if (!calledFromDBus()) return;
    // The sender is the caller's unique name, filled in by the bus, so the caller can't choose it.
    // For sender :1.42, an item under :1.42 is admitted at once, one under :1.50 is refused, and
    // one under org.example.App waits for the owner query.
    const QString sender = message().service();
    const auto address = ItemAddress::parse(service.toStdString(), sender.toStdString());
    if (!address) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Not a bus name or object path"));
        return;
    }
    const QString entry = QString::fromStdString(address->text());
    const QString name = QString::fromStdString(address->service);
    if (name == sender) {
        if (admit(entry, name, sender)) addItem({entry, name, sender});
        return;
    }
    if (name.startsWith(QLatin1Char(':'))) {
        sendErrorReply(QDBusError::AccessDenied,
                       QStringLiteral("An item can only be registered by its own connection"));
        return;
    }

    // A well-known name: registered only by the connection that owns it, which the bus
    // tells without this thread waiting for it.
    setDelayedReply(true);
    // Copied now because message() describes the call only while it is handled, and the answer
    // comes later. With the delayed reply set, Qt sends none itself, so each path through the
    // callback has to send exactly one.
    const QDBusMessage request = message();
    QDBusMessage ownerQuery =
        QDBusMessage::createMethodCall(busService, busPath, busInterface, QStringLiteral("GetNameOwner"));
    ownerQuery << name;
    auto* pending = new QDBusPendingCallWatcher(connection_.asyncCall(ownerQuery, ownerCheckTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, request, entry, name, sender](QDBusPendingCallWatcher* call) {
                // The watcher is still emitting its signal here, so it must not be deleted
                // directly.
                call->deleteLater();
                const QDBusPendingReply<QString> owner = *call;
                // A name that nobody owns makes the bus answer with an error, which is refused in
                // the same way.
                if (owner.isError() || owner.value() != sender) {
                    connection_.send(request.createErrorReply(
                        QDBusError::AccessDenied,
                        QStringLiteral("The name is not owned by the registering connection")));
                    return;
                }
                // Checked after the answer, not before the query, since other registrations may
                // have been handled in between. Two pending calls for the same entry thus give one
                // item and two successful replies. admit() can't be used here, as its error reply
                // needs the call's own context.
                const auto known = std::find_if(items_.begin(), items_.end(),
                                                [&](const Item& item) { return item.entry == entry; });
                const auto own = std::count_if(items_.begin(), items_.end(),
                                               [&](const Item& item) { return item.owner == sender; });
                if (known == items_.end() &&
                    (own >= maxItemsPerConnection || static_cast<int>(items_.size()) >= maxItems)) {
                    connection_.send(request.createErrorReply(QDBusError::LimitsExceeded,
                                                              QStringLiteral("Too many items registered")));
                    return;
                }
                if (known == items_.end()) addItem({entry, name, sender});
                connection_.send(request.createReply());
            });
}

void StatusNotifierWatcher::addItem(Item item) {
    // Copied before the item is moved into the list, because both the hidden check and the signal
    // need it afterwards.
    const QString entry = item.entry;
    items_.push_back(std::move(item));
    if (!hidden_.contains(entry)) emit StatusNotifierItemRegistered(entry);
    emit allItemsChanged(allEntries());
}

void StatusNotifierWatcher::RegisterStatusNotifierHost(const QString& service) {
    if (!calledFromDBus()) return;
    const QString sender = message().service();
    if (!BusNames::validBusName(service.toStdString())) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Not a bus name"));
        return;
    }
    // A host is known by name and sender together. Repeating a registration succeeds without a
    // second signal, even at the limit, which is checked only afterwards.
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

void StatusNotifierWatcher::setHiddenEntries(const QStringList& entries) {
    const QSet<QString> hidden(entries.begin(), entries.end());
    // Only registered items whose visibility flips are announced. Going from hidden A, B to hidden
    // B, C, with all three registered, announces A as registered and C as unregistered and says
    // nothing of B. The old set is needed for the comparison, so hidden_ is replaced after the
    // loop. Entries not registered yet are remembered too, and addItem() then keeps quiet about
    // them.
    for (const Item& item : items_) {
        const bool was = hidden_.contains(item.entry);
        const bool is = hidden.contains(item.entry);
        if (was && !is) emit StatusNotifierItemRegistered(item.entry);
        if (!was && is) emit StatusNotifierItemUnregistered(item.entry);
    }
    hidden_ = hidden;
}

// An empty old owner means that the name has just appeared on the bus, so nothing is removed.
void StatusNotifierWatcher::nameOwnerChanged(const QString& name, const QString& oldOwner,
                                             const QString& newOwner) {
    // A unique name never changes hands: it only goes. A well-known name that changes
    // hands no longer leads to the connection that registered under it.
    if (oldOwner.isEmpty()) return;
    Q_UNUSED(newOwner);
    removeWhere(name, oldOwner);
}

void StatusNotifierWatcher::removeWhere(const QString& vanishedName, const QString& oldOwner) {
    // A vanished unique name takes along everything its connection registered, under whatever
    // name; a well-known name takes only what was registered under it. If :1.42 registered both
    // itself and org.example.App, losing the latter drops one item, and leaving the bus drops
    // both.
    const bool unique = vanishedName.startsWith(QLatin1Char(':'));
    const auto gone = [&](const QString& service, const QString& owner) {
        return unique ? owner == oldOwner : service == vanishedName;
    };

    bool itemsChanged = false;
    for (auto it = items_.begin(); it != items_.end();) {
        if (gone(it->service, it->owner)) {
            // Copied because erase() destroys the item. The signal goes out in the middle of the
            // loop, so a directly connected slot must not change items_, or `it` would no longer
            // be valid.
            const QString entry = it->entry;
            it = items_.erase(it);
            itemsChanged = true;
            if (!hidden_.contains(entry)) emit StatusNotifierItemUnregistered(entry);
        } else {
            ++it;
        }
    }
    // Sent once after the loop, so losing three items at once gives one notice with the final
    // list.
    if (itemsChanged) emit allItemsChanged(allEntries());

    const auto hostsBefore = hosts_.size();
    std::erase_if(hosts_, [&](const Host& host) { return gone(host.service, host.owner); });
    // One signal, however many hosts went; it carries no name.
    if (hosts_.size() != hostsBefore) emit StatusNotifierHostUnregistered();
}

}  // namespace velomar
