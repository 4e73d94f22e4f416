#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include <functional>

class QObject;

namespace velomar::BusCalls {

inline const QString busService = QStringLiteral("org.freedesktop.DBus");
inline const QString busPath = QStringLiteral("/org/freedesktop/DBus");
inline const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
inline const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// Sends `call` without waiting and hands the answer (a reply or an error, a time-out
// included) to `done` on `context`'s thread; nothing runs once `context` is gone.
void send(const QDBusConnection& connection, const QDBusMessage& call, int timeoutMs,
          QObject* context, std::function<void(const QDBusMessage& answer)> done);

// A method call on the bus daemon itself.
QDBusMessage daemonCall(const QString& method, const QVariantList& arguments);

}  // namespace velomar::BusCalls
