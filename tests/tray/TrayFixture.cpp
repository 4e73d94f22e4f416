/*
 * Runs tray tests against real client programs on a bus of their own. The constructor sets up the
 * Qt application, the session, its folders and a named bus connection; startWorld() then builds
 * the tray world on that connection, while the start functions launch clients that register on the
 * same bus. Tray answers come through callbacks, so scan() and the wait functions poll with
 * waitUntil() to hand a test plain return values. The destructor takes all this down in the
 * opposite order.
 */
#include "TrayFixture.h"

#include "support/TestApplication.h"

#include <QDBusConnectionInterface>

#include <unistd.h>

#include <fstream>

namespace velomar::test {

std::filesystem::path TrayFixture::clientFolder() { return VELOMAR_TRAY_CLIENTS; }

TrayFixture::TrayFixture() {
    qtApplication();
    session_ = std::make_unique<PrivateSession>();
    std::filesystem::create_directories(root() / "storage");
    std::filesystem::create_directories(root() / "share" / "applications");

    // Qt keeps bus connections by name for the whole process, and connectToBus() with a name
    // already in use returns the existing connection. The serial keeps a later test from getting
    // one made for an earlier test's bus.
    static int serial = 0;
    connectionName_ = QStringLiteral("velomar-tray-test-%1").arg(++serial);
    connection_ = QDBusConnection::connectToBus(QString::fromStdString(busAddress()), connectionName_);
    if (!connection_->isConnected()) throw std::runtime_error("cannot connect to the private bus");
}

TrayFixture::~TrayFixture() {
    // The world goes first because it works on connection_. The reset comes before the last
    // disconnect because Qt closes a connection only once no QDBusConnection object refers to it.
    stopWorld();
    session_->stopPrograms();
    for (const QString& name : otherConnections_) QDBusConnection::disconnectFromBus(name);
    connection_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
}

QDBusConnection TrayFixture::otherConnection(const QString& name) {
    // Prefixed with this test's own name so that "host" in two tests means two connections. Within
    // one test, the same name gives the same connection again.
    const QString full = connectionName_ + QLatin1Char('-') + name;
    otherConnections_.push_back(full);
    return QDBusConnection::connectToBus(QString::fromStdString(busAddress()), full);
}

ChildProcess& TrayFixture::startClient(const std::string& name, std::vector<std::string> argv,
                                       const std::vector<std::string>& extra) {
    return session_->start(name, std::move(argv), extra);
}

ChildProcess& TrayFixture::startQtClient() {
    startDisplay();
    return startClient("qt", {(clientFolder() / "velomar_qt_tray_client").string()});
}

ChildProcess& TrayFixture::startAyatanaClient() {
    startDisplay();
    return startClient("ayatana", {"/usr/bin/python3", (clientFolder() / "ayatana_client.py").string()});
}

ChildProcess& TrayFixture::startBusItem(const std::string& mode, const std::string& id,
                                        const std::vector<std::string>& more) {
    std::vector<std::string> argv{"/usr/bin/python3", (clientFolder() / "bus_item.py").string(), mode};
    // An empty id is left out, not passed as an empty argument, so the first of `more` then takes
    // its place. Mode "flood", id "2000" and more {"800"} run bus_item.py flood 2000 800.
    if (!id.empty()) argv.push_back(id);
    argv.insert(argv.end(), more.begin(), more.end());
    return startClient("item-" + mode, std::move(argv));
}

ChildProcess& TrayFixture::startUdiskie() {
    startDisplay();
    session_->startSystemBus();
    ChildProcess& udisksd = startClient("udisksd", {"/usr/libexec/udisks2/udisksd"});
    // udiskie asks for udisks once, at start: it has to be there by then.
    const QString name = connectionName_ + QStringLiteral("-system");
    bool serving = false;
    {
        // The inner scope drops this object before disconnectFromBus(), so that the connection can
        // really close.
        QDBusConnection system = QDBusConnection::connectToBus(
            QString::fromStdString(session_->systemBusAddress()), name);
        serving = waitUntil([&] {
            return system.interface()
                ->isServiceRegistered(QStringLiteral("org.freedesktop.UDisks2"))
                .value();
        });
    }
    QDBusConnection::disconnectFromBus(name);
    if (!serving) throw std::runtime_error("udisksd did not start: " + udisksd.output());
    return startClient("udiskie", {"/usr/bin/udiskie", "--appindicator", "--tray"});
}

TrayWorld& TrayFixture::startWorld(TrayHost::Timing hostTiming) {
    // The stream is a temporary, closed at the end of this statement, so the entry is complete on
    // disk before the world is built.
    std::ofstream(root() / "share" / "applications" / "velomar-test-clock.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test Saati\nExec=velomar_qt_tray_client %U\n";
    std::vector<std::filesystem::path> folders{root() / "share" / "applications"};
    // The flag is read only here: readSystemEntries() has no effect on a world already started.
    if (systemEntries_) folders.emplace_back("/usr/share/applications");
    world_ = std::make_unique<TrayWorld>(TrayWorld::Setup{*connection_, main_, random_,
                                                          static_cast<int>(::getpid()), hiddenFile(),
                                                          std::move(folders), hostTiming});
    bool ready = false;
    world_->start([&] { ready = true; });
    if (!waitUntil([&] { return ready; })) throw std::runtime_error("the tray world never got ready");
    return *world_;
}

void TrayFixture::stopWorld() { world_.reset(); }

std::vector<MenuBarItem> TrayFixture::scan() {
    std::optional<std::vector<MenuBarItem>> found;
    menuBar().scan({}, [&](MenuBar::Scan scan) { found = std::move(scan.fresh); });
    waitUntil([&] { return found.has_value(); });
    // A scan that never answers gives an empty list, the same as one that finds nothing.
    return found.value_or(std::vector<MenuBarItem>{});
}

std::optional<MenuBarItem> TrayFixture::waitForItem(
    const std::function<bool(const MenuBarItem&)>& match) {
    std::optional<MenuBarItem> found;
    // Each poll is a whole new scan, so `match` sees current records; the item is copied because
    // the scanned list is a temporary.
    waitUntil([&] {
        for (const MenuBarItem& item : scan()) {
            if (match(item)) {
                found = item;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::optional<MenuBarItem> TrayFixture::waitForTitle(const std::string& title) {
    return waitForItem([&](const MenuBarItem& item) { return item.record.title == title; });
}

bool TrayFixture::waitForOutput(ChildProcess& client, const std::string& text) {
    return waitUntil([&] { return client.output().find(text) != std::string::npos; });
}

}  // namespace velomar::test
