/*
 * Turns a changing list of tray entries into items that are complete enough to show. Each new
 * entry is looked up along two lines at once, its path and then its properties on one, its
 * connection and then its process on the other, with all requests passing through one queue and a
 * limited number of places. Answers find their item again by entry and sequence number, so one
 * meant for a dropped item is ignored. An item counts once both lines are done and the desktop
 * entries have been read on their own thread, and changes are reported through a handler that is
 * throttled while requests are still out.
 */
#include "tray/host/TrayHost.h"

#include "tray/bus/BusCalls.h"
#include "tray/bus/BusValueReader.h"
#include "tray/host/ItemLocator.h"

#include <QDBusVariant>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <array>

namespace velomar {

namespace {


// The item's signals that mean "read my properties again".
constexpr std::array<const char*, 7> changeSignals{
    "NewTitle", "NewIcon", "NewAttentionIcon", "NewOverlayIcon", "NewToolTip", "NewStatus",
    "NewMenu"};

bool givesPath(const QString& entry) { return entry.contains(QLatin1Char('/')); }

}  // namespace

TrayHost::TrayHost(QDBusConnection connection, int ownPid,
                   std::vector<std::filesystem::path> applicationFolders, Timing timing,
                   QObject* parent)
    : QObject(parent), connection_(std::move(connection)), ownPid_(ownPid), timing_(timing) {
    // One subscription per signal for every item: the answer names the sender and the
    // path, which lead back to the item, and no match rule is added per item.
    for (const char* name : changeSignals) {
        // The empty service and path match any sender and any object; itemSignal() does the
        // sorting.
        connection_.connect(QString(), QString(), BusCalls::itemInterface, QString::fromLatin1(name), this,
                            SLOT(itemSignal(QDBusMessage)));
    }
    connection_.connect(BusCalls::busService, BusCalls::busPath, BusCalls::busService,
                        QStringLiteral("NameOwnerChanged"), this,
                        SLOT(nameOwnerChanged(QString, QString, QString)));
    notifyTimer_.setSingleShot(true);
    notifyTimer_.setInterval(notifyIntervalMs);
    connect(&notifyTimer_, &QTimer::timeout, this, &TrayHost::notifyNow);

    // Reading every desktop entry takes a while on a full system; it happens beside the
    // main thread, and names are given once it is done.
    QPointer<TrayHost> self(this);
    // The future is kept as a member because the destructor waits on it: the thread posts to this
    // object and must be done before it goes.
    readingEntries_ = std::async(std::launch::async, [self, folders = std::move(applicationFolders)] {
        auto entries = std::make_shared<const DesktopEntries>(folders);
        QMetaObject::invokeMethod(self.data(), "desktopEntriesRead", Qt::QueuedConnection);
        return entries;
    }).share();
}

TrayHost::~TrayHost() {
    if (readingEntries_.valid()) readingEntries_.wait();
}

void TrayHost::desktopEntriesRead() {
    // The entries are taken over once; a further call changes nothing.
    if (desktopEntries_ || !readingEntries_.valid()) return;
    // The slot is posted just before the task returns its result, so get() may still have to wait
    // for that last step.
    desktopEntries_ = readingEntries_.get();
    bool any = false;
    for (auto& [entry, tracked] : tracked_) {
        // These owners were named from an empty set of desktop entries and are named again. The
        // rest get their names when their process is known.
        if (tracked.ownerKnown) {
            resolveNames(tracked);
            any = true;
        }
    }
    if (any) notify();
}

// Entries in both the old and the new list keep their state, since track() returns early for them.
// Only removals are reported here; a new entry is reported when its answers are in.
void TrayHost::setEntries(const QStringList& entries) {
    bool removed = false;
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (!entries.contains(it->first)) {
            it = tracked_.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    for (const QString& entry : entries) track(entry);
    if (removed) notify();
}

void TrayHost::addEntry(const QString& entry) { track(entry); }

void TrayHost::removeEntry(const QString& entry) {
    // Calls still out for the entry are left alone; their answers no longer find it through
    // current().
    if (tracked_.erase(entry)) notify();
}

void TrayHost::track(const QString& entry) {
    if (tracked_.contains(entry)) return;
    // No sender is passed, so an entry that is only a "/path" gives no address and is not tracked.
    const auto address = ItemAddress::parse(entry.toStdString());
    if (!address) return;
    Tracked& tracked = tracked_[entry];
    tracked.item.entry = entry;
    tracked.item.address = *address;
    // An entry that is removed and added again gets a new number, which is what sets answers to
    // its earlier registration apart from its own.
    tracked.item.sequence = nextSequence_++;
    // Hints are looked up by service name, and one that is not a valid object path is ignored. A
    // path in the entry itself comes before any hint.
    const auto hint = pathHints_.find(QString::fromStdString(address->service));
    if (givesPath(entry)) {
        tracked.located = true;
    } else if (hint != pathHints_.end() && BusNames::validObjectPath(hint->second.toStdString())) {
        tracked.item.address.path = hint->second.toStdString();
        tracked.located = true;
    }
    if (tracked.located) {
        fetchProperties(entry);
    } else {
        request(tracked, Fetch::location);
    }
    request(tracked, Fetch::owner);
}

// The entry must be tracked, or at() throws. At most one read per item is queued or out: signals
// that come during it only set refetch, so NewTitle, NewIcon and NewStatus in a burst lead to one
// further read, not three.
void TrayHost::fetchProperties(const QString& entry) {
    Tracked& tracked = tracked_.at(entry);
    if (!tracked.located) return;  // read once it is found
    if (tracked.fetching) {
        tracked.refetch = true;
        return;
    }
    // Set when the read is queued, not when it is sent, so a waiting read also holds back a second
    // one.
    tracked.fetching = true;
    request(tracked, Fetch::properties);
}

void TrayHost::reread() {
    // Scans may come many times a second; a read that recent is fresh enough for them all.
    if (lastReread_.isValid() && !lastReread_.hasExpired(rereadIntervalMs)) return;
    lastReread_.start();
    for (auto& [entry, tracked] : tracked_) {
        if (!tracked.located || tracked.fetching) continue;
        // A failure after this starts again from the shortest pause.
        tracked.failures = 0;
        fetchProperties(entry);
    }
}

void TrayHost::request(const Tracked& tracked, Fetch what) {
    // The request holds the entry and its number rather than a pointer, since the item may be
    // erased while the request waits.
    queued_.push_back({tracked.item.entry, tracked.item.sequence, what});
    sendQueued();
}

void TrayHost::sendQueued() {
    while (inFlight_ < maxCallsInFlight && !queued_.empty()) {
        // Copied, because pop_front() destroys the element.
        const Request next = queued_.front();
        queued_.pop_front();
        // An item that went while it waited is asked nothing.
        if (!current(next.entry, next.sequence)) continue;
        // Each of the three senders calls takePlace(), whose release undoes this increment.
        ++inFlight_;
        switch (next.what) {
            case Fetch::location: sendLocation(next.entry); break;
            case Fetch::properties: sendProperties(next.entry); break;
            case Fetch::owner: sendOwner(next.entry); break;
        }
    }
}

std::function<void()> TrayHost::takePlace() {
    // Shared by the timer and the answer's callback: whichever comes first frees the place, and
    // the other finds false and does nothing. Without it inFlight_ would be lowered twice and the
    // window would grow.
    auto held = std::make_shared<bool>(true);
    auto release = [this, held] {
        if (!*held) return;
        *held = false;
        placeFreed();
    };
    // A slow answer keeps its call going, but not its place in the window.
    QTimer::singleShot(timing_.callTimeoutMs, this, release);
    return release;
}

void TrayHost::placeFreed() {
    --inFlight_;
    sendQueued();
}

TrayHost::Tracked* TrayHost::current(const QString& entry, std::uint64_t sequence) {
    auto found = tracked_.find(entry);
    if (found == tracked_.end() || found->second.item.sequence != sequence) return nullptr;
    return &found->second;
}

// An item registered under a unique name has its connection from the start. For a well-known name
// this is empty until GetNameOwner has answered, and no signal matches it before then.
QString TrayHost::connectionOf(const Tracked& tracked) {
    if (!tracked.item.connection.isEmpty()) return tracked.item.connection;
    const QString service = QString::fromStdString(tracked.item.address.service);
    return service.startsWith(QLatin1Char(':')) ? service : QString();
}

void TrayHost::sendLocation(const QString& entry) {
    const Tracked& tracked = tracked_.at(entry);
    const std::uint64_t sequence = tracked.item.sequence;
    // The whole walk holds one place, however many objects it asks, because the locator has one
    // call out at a time.
    auto release = takePlace();
    ItemLocator::find(connection_, QString::fromStdString(tracked.item.address.service), this,
                      [this, entry, sequence, release](std::optional<QString> path) {
                          release();
                          Tracked* found = current(entry, sequence);
                          if (!found) return;
                          // Nothing found: the protocol's default place is the last guess.
                          if (path) found->item.address.path = path->toStdString();
                          // Has to be set before the fetch, which returns at once for an item that
                          // is not located.
                          found->located = true;
                          fetchProperties(entry);
                      });
}

void TrayHost::sendProperties(const QString& entry) {
    const TrayItem& item = tracked_.at(entry).item;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromStdString(item.address.service), QString::fromStdString(item.address.path),
        BusCalls::propertiesInterface, QStringLiteral("GetAll"));
    call << BusCalls::itemInterface;
    const std::uint64_t sequence = item.sequence;
    auto release = takePlace();
    BusCalls::send(connection_, call, timing_.answerWaitMs, this,
                   [this, entry, sequence, release](const QDBusMessage& answer) {
                       // The place is given back before the answer is handled, so that notify()
                       // can see an idle window after the last answer and report at once.
                       release();
                       if (Tracked* tracked = current(entry, sequence))
                           propertiesAnswered(*tracked, answer);
                   });
}

void TrayHost::propertiesAnswered(Tracked& tracked, const QDBusMessage& answer) {
    // Cleared first, or the repeated read further down would only set refetch again.
    tracked.fetching = false;
    bool changed = false;
    const bool answered = answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty();
    if (answered) {
        auto decoded = std::make_shared<const ItemProperties>(
            ItemProperties::decode(BusValueReader::read(answer.arguments().front())));
        // The same answer again changes nothing anyone would redraw.
        if (!tracked.propertiesKnown || *decoded != *tracked.item.properties) {
            tracked.item.properties = std::move(decoded);
            changed = true;
        }
        tracked.propertiesKnown = true;
        tracked.failures = 0;
    } else if (!tracked.propertiesKnown) {
        // Not read yet: asked again, later. One that answered before keeps what it said.
        ++tracked.failures;
        retryLater(tracked);
    }
    // A signal came while this read was out, so the answer may be older than the change it
    // announced.
    if (tracked.refetch) {
        tracked.refetch = false;
        fetchProperties(tracked.item.entry);
    }
    // An announced icon stays pending through a failed read and counts with the next real answer.
    const bool news = changed || (answered && tracked.iconAnnounced);
    if (answered) tracked.iconAnnounced = false;
    if (news && settled(tracked)) notify();
}

void TrayHost::retryLater(const Tracked& tracked) {
    // The caller has just raised failures, so the shift is never negative. With the default timing
    // the pauses are 1, 2, 4, 8, 16 and 32 seconds, then 60, since 64 is over the maximum. The
    // limit of 16 keeps the shift small however long an item stays silent.
    const int doublings = std::min(tracked.failures - 1, 16);
    const int pause = std::min<qint64>(static_cast<qint64>(timing_.firstRetryMs) << doublings,
                                       timing_.maxRetryMs);
    QTimer::singleShot(pause, this, [this, entry = tracked.item.entry, sequence = tracked.item.sequence] {
        Tracked* again = current(entry, sequence);
        // In the meantime a signal or reread() may have started a read or got an answer; this
        // retry then does nothing.
        if (again && !again->propertiesKnown && !again->fetching) fetchProperties(entry);
    });
}

void TrayHost::sendOwner(const QString& entry) {
    Tracked& tracked = tracked_.at(entry);
    const QString service = QString::fromStdString(tracked.item.address.service);
    const std::uint64_t sequence = tracked.item.sequence;
    auto release = takePlace();

    // The second step of a named item's lookup keeps the place of the first.
    const auto askPid = [this, entry, sequence, service, release] {
        BusCalls::send(
            connection_,
            BusCalls::daemonCall(QStringLiteral("GetConnectionUnixProcessID"), {service}),
            timing_.callTimeoutMs, this, [this, entry, sequence, release](const QDBusMessage& answer) {
                release();
                Tracked* tracked = current(entry, sequence);
                if (!tracked) return;
                // After an error the pid stays absent, yet the owner still counts as known, so the
                // item can be listed without one.
                if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
                    tracked->item.pid = static_cast<int>(answer.arguments().front().toUInt());
                if (tracked->item.pid) tracked->programNames = processProgramNames(*tracked->item.pid);
                tracked->ownerKnown = true;
                resolveNames(*tracked);
                if (settled(*tracked)) notify();
            });
    };

    // A unique name is its own connection, so the GetNameOwner step is skipped.
    if (service.startsWith(QLatin1Char(':'))) {
        tracked.item.connection = service;
        tracked.connectionKnown = true;
        askPid();
        return;
    }
    BusCalls::send(connection_, BusCalls::daemonCall(QStringLiteral("GetNameOwner"), {service}),
                   timing_.callTimeoutMs, this,
                   [this, entry, sequence, askPid, release](const QDBusMessage& answer) {
                       Tracked* tracked = current(entry, sequence);
                       if (!tracked) {
                           // With the item gone there is no second step to pass the place on to,
                           // so it is freed here.
                           release();
                           return;
                       }
                       if (answer.type() == QDBusMessage::ReplyMessage &&
                           !answer.arguments().isEmpty())
                           tracked->item.connection = answer.arguments().front().toString();
                       // Set after a failed lookup too; the connection then stays empty and the
                       // process is still asked for by service name.
                       tracked->connectionKnown = true;
                       askPid();
                   });
}

// Until the desktop entries are read the owner is worked out from an empty set;
// desktopEntriesRead() repeats this for the items it affects.
void TrayHost::resolveNames(Tracked& tracked) {
    static const DesktopEntries none;
    tracked.item.owner =
        TrayOwner::of(tracked.programNames, desktopEntries_ ? *desktopEntries_ : none);
}

bool TrayHost::settled(const Tracked& tracked) const {
    // An absent pid does not equal ownPid_, so an item whose process is unknown is treated as
    // another program's.
    const bool own = tracked.ownerKnown && tracked.item.pid == ownPid_;
    return tracked.connectionKnown && tracked.ownerKnown && desktopEntries_ != nullptr &&
           (tracked.propertiesKnown || own);
}

bool TrayHost::ready(const Tracked& tracked) const {
    return settled(tracked) && tracked.propertiesKnown && tracked.item.pid != ownPid_;
}

QStringList TrayHost::settledEntries() const {
    QStringList entries;
    for (const auto& [entry, tracked] : tracked_) {
        if (settled(tracked)) entries.append(entry);
    }
    return entries;
}

// The pointers lead into tracked_ and hold until their entry is removed; adding others does not
// move them.
std::vector<const TrayItem*> TrayHost::readyItems() const {
    std::vector<const TrayItem*> items;
    for (const auto& [entry, tracked] : tracked_) {
        if (ready(tracked)) items.push_back(&tracked.item);
    }
    // The map is ordered by entry text, not by arrival.
    std::sort(items.begin(), items.end(),
              [](const TrayItem* a, const TrayItem* b) { return a->sequence < b->sequence; });
    return items;
}

// Gives null for an entry that is tracked but not ready, where contains() would say true.
const TrayItem* TrayHost::find(const QString& entry) const {
    auto found = tracked_.find(entry);
    return found == tracked_.end() || !ready(found->second) ? nullptr : &found->second.item;
}

void TrayHost::itemSignal(const QDBusMessage& message) {
    const QString sender = message.service();
    const std::string path = message.path().toStdString();
    for (auto& [entry, tracked] : tracked_) {
        // One connection may serve several items, so the loop goes on after a match.
        if (connectionOf(tracked) != sender) continue;
        // Until the path is known, a signal from any object of the connection counts as the
        // item's.
        if (tracked.located && tracked.item.address.path != path) continue;
        // An item that has not answered yet is alive after all: asked at once.
        if (!tracked.propertiesKnown) tracked.failures = 0;
        if (message.member() == QLatin1String("NewIcon") || message.member() == QLatin1String("NewAttentionIcon"))
            tracked.iconAnnounced = true;
        fetchProperties(entry);
    }
}

void TrayHost::nameOwnerChanged(const QString& name, const QString& oldOwner,
                                const QString& newOwner) {
    // Goes on only when a name lost its owner and nobody took it over. An empty oldOwner must not
    // get further: it would equal the connection of every item whose owner is not known yet.
    if (oldOwner.isEmpty() || !newOwner.isEmpty()) return;
    // The watcher drops it as well; without waiting for that, no row outlives its process.
    bool removed = false;
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        // The service name is compared too, which covers an item whose connection has not been
        // looked up yet.
        const bool gone = it->second.item.connection == oldOwner ||
                          QString::fromStdString(it->second.item.address.service) == name;
        if (gone) {
            it = tracked_.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed) notify();
}

void TrayHost::notify() {
    if (inFlight_ == 0 && queued_.empty()) {
        // An idle window means no further answers are about to follow, so there is nothing to
        // gather.
        notifyNow();
    } else if (!notifyTimer_.isActive()) {
        notifyTimer_.start();
    }
}

void TrayHost::notifyNow() {
    // This report also covers the one the timer was waiting to make.
    notifyTimer_.stop();
    if (changed_) changed_();
}

}  // namespace velomar
