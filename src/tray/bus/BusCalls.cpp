/*
 * Sends bus calls asynchronously and builds calls addressed to the bus daemon.
 */
#include "tray/bus/BusCalls.h"

#include <QDBusPendingCallWatcher>
#include <QObject>

namespace velomar::BusCalls {

void send(const QDBusConnection& connection, const QDBusMessage& call, int timeoutMs,
          QObject* context, std::function<void(const QDBusMessage& answer)> done) {
    // The context is also the watcher's parent, so destroying it drops the pending watcher.
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         // Deferred because the watcher is still emitting its signal here, and its
                         // reply is read on the next line.
                         finished->deleteLater();
                         done(finished->reply());
                     });
}

QDBusMessage daemonCall(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(busService, busPath, busService, method);
    call.setArguments(arguments);
    return call;
}

}  // namespace velomar::BusCalls
