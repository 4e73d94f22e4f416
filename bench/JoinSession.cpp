/*
 * Starts a private session's display, copies the session's variables into this process and then
 * waits until the watcher's name is registered on the bus. The copy has to come before the wait,
 * because the first sessionBus() call connects to the address it finds in the environment.
 */
#include "JoinSession.h"

#include "tray/watcher/StatusNotifierWatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace velomar {

void joinSession(test::PrivateSession& session) {
    session.startDisplay();
    for (const std::string& entry : session.environment()) {
        const std::string name = entry.substr(0, entry.find('='));
        // The value begins one past the equals sign: for A=b the name has size 1 and the value is
        // at offset 2.
        if (name != "QT_QPA_PLATFORM") ::setenv(name.c_str(), entry.c_str() + name.size() + 1, 1);
    }
    ::unsetenv("VELOMAR_DESKTOP");
    session.start("watcher", {"status-notifier-watcher"});
    if (!test::waitUntil([] {
            return QDBusConnection::sessionBus()
                .interface()
                ->isServiceRegistered(QString::fromLatin1(StatusNotifierWatcher::serviceName))
                .value();
        }))
        throw std::runtime_error("the watcher did not start");
}

}  // namespace velomar
