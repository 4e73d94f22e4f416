/*
 * Keeps one child process serving tray items and asks the session's watcher over D-Bus how many it
 * lists. A request for a number already served and listed returns at once; otherwise the child is
 * replaced and the watcher polled until its count agrees.
 */
#include "RegisteredItems.h"

#include "tray/bus/BusCalls.h"
#include "tray/watcher/StatusNotifierWatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace velomar {

namespace {

using namespace std::chrono_literals;

// Hundreds of connections come up one after the other on a busy machine.
constexpr auto registrationLimit = 180s;

}  // namespace

RegisteredItems::RegisteredItems(test::PrivateSession& session, std::filesystem::path client)
    : session_(session), client_(std::move(client)) {}

int RegisteredItems::listed() const {
    const QString watcher = QString::fromLatin1(StatusNotifierWatcher::serviceName);
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcher, QString::fromLatin1(StatusNotifierWatcher::objectPath),
        BusCalls::propertiesInterface, QStringLiteral("Get"));
    get << watcher << QStringLiteral("RegisteredStatusNotifierItems");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    // An error reply counts as -1, which differs from an empty list (0) and so cannot pass for a
    // count of zero items.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return -1;
    return static_cast<int>(
        reply.arguments().front().value<QDBusVariant>().variant().toStringList().size());
}

bool RegisteredItems::ensure(int count) {
    if (serving_ && count_ == count && listed() == count) return true;
    // Dropped before the new child is built; a plain assignment would destroy the old one only
    // after the new one had been constructed.
    serving_.reset();
    count_ = count;
    serving_ = std::make_unique<test::ChildProcess>(
        std::vector<std::string>{"/usr/bin/python3", client_.string(), "many",
                                 std::to_string(count)},
        session_.environment(), session_.root() / ("items-" + std::to_string(count) + ".log"));
    return test::waitUntil(
        [&] {
            // The client's own word and the watcher's count must both be there.
            return serving_->output().find("shown") != std::string::npos && listed() == count;
        },
        registrationLimit);
}

}  // namespace velomar
