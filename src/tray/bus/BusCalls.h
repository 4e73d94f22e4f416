#pragma once

#include "tray/bus/BusNames.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include <functional>

class QObject;

namespace velomar::BusCalls {

inline const QString busService = QString::fromLatin1(BusNames::busService);
inline const QString busPath = QString::fromLatin1(BusNames::busPath);
inline const QString propertiesInterface = QString::fromLatin1(BusNames::propertiesInterface);
inline const QString itemInterface = QString::fromLatin1(BusNames::itemInterface);

// Sends `call` without waiting and hands the answer (a reply or an error, a time-out
// included) to `done` on `context`'s thread; nothing runs once `context` is gone.
void send(const QDBusConnection& connection, const QDBusMessage& call, int timeoutMs,
          QObject* context, std::function<void(const QDBusMessage& answer)> done);

// A method call on the bus daemon itself.
QDBusMessage daemonCall(const QString& method, const QVariantList& arguments);

}  // namespace velomar::BusCalls
