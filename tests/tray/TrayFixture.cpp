#include "TrayFixture.h"

#include "support/TestApplication.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QThread>

#include <unistd.h>

#include <fstream>

namespace velomar::test {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Runs whatever is due, waiting at most this long for something to arrive.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

std::filesystem::path TrayFixture::clientFolder() { return VELOMAR_TRAY_CLIENTS; }

TrayFixture::TrayFixture() {
    qtApplication();
    const std::filesystem::path run = root() / "run";
    std::filesystem::create_directories(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(root() / "home");
    std::filesystem::create_directories(root() / "storage");
    std::filesystem::create_directories(root() / "share" / "applications");

    const std::filesystem::path socket = run / "bus";
    busAddress_ = "unix:path=" + socket.string();
    bus_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                 "--address=" + busAddress_},
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + run.string()}, root() / "bus.log");
    if (!waitUntil([&] { return std::filesystem::exists(socket); }))
        throw std::runtime_error("dbus-daemon did not start: " + bus_->output());

    static int serial = 0;
    connectionName_ = QStringLiteral("velomar-tray-test-%1").arg(++serial);
    connection_ = QDBusConnection::connectToBus(QString::fromStdString(busAddress_), connectionName_);
    if (!connection_->isConnected()) throw std::runtime_error("cannot connect to the private bus");
}

TrayFixture::~TrayFixture() {
    stopWorld();
    clients_.clear();
    for (const QString& name : otherConnections_) QDBusConnection::disconnectFromBus(name);
    connection_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
    display_.reset();
    bus_.reset();
}

QDBusConnection TrayFixture::otherConnection(const QString& name) {
    const QString full = connectionName_ + QLatin1Char('-') + name;
    otherConnections_.push_back(full);
    return QDBusConnection::connectToBus(QString::fromStdString(busAddress_), full);
}

void TrayFixture::startDisplay() {
    if (display_) return;
    // A display number no other test program of this run picks: from our process id.
    int number = 100 + static_cast<int>(::getpid() % 800);
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    displayName_ = ":" + std::to_string(number);
    display_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", displayName_, "-nolisten", "tcp", "-screen", "0",
                                 "1280x800x24"},
        std::vector<std::string>{}, root() / "xvfb.log");
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (!waitUntil([&] { return std::filesystem::exists(socket); }))
        throw std::runtime_error("Xvfb did not start: " + display_->output());
}

std::vector<std::string> TrayFixture::clientEnvironment() const {
    std::vector<std::string> env{
        "DBUS_SESSION_BUS_ADDRESS=" + busAddress_,
        "XDG_RUNTIME_DIR=" + (root() / "run").string(),
        "HOME=" + (root() / "home").string(),
        "XDG_CONFIG_HOME=" + (root() / "home" / ".config").string(),
        "XDG_DATA_HOME=" + (root() / "home" / ".local" / "share").string(),
        "QT_QPA_PLATFORM=xcb",
        "GDK_BACKEND=x11",
        "NO_AT_BRIDGE=1",
        "PYTHONUNBUFFERED=1",
    };
    if (!displayName_.empty()) env.push_back("DISPLAY=" + displayName_);
    return env;
}

ChildProcess& TrayFixture::startClient(const std::string& name, std::vector<std::string> argv) {
    clients_.push_back(std::make_unique<ChildProcess>(
        std::move(argv), clientEnvironment(),
        root() / (name + "-" + std::to_string(clients_.size()) + ".log")));
    return *clients_.back();
}

ChildProcess& TrayFixture::startQtClient() {
    startDisplay();
    return startClient("qt", {(clientFolder() / "velomar_qt_tray_client").string()});
}

ChildProcess& TrayFixture::startAyatanaClient() {
    startDisplay();
    return startClient("ayatana", {"/usr/bin/python3", (clientFolder() / "ayatana_client.py").string()});
}

ChildProcess& TrayFixture::startBusItem(const std::string& mode, const std::string& id) {
    std::vector<std::string> argv{"/usr/bin/python3", (clientFolder() / "bus_item.py").string(), mode};
    if (!id.empty()) argv.push_back(id);
    return startClient("item-" + mode, std::move(argv));
}

TrayWorld& TrayFixture::startWorld() {
    std::ofstream(root() / "share" / "applications" / "velomar-test-clock.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test Saati\nExec=velomar_qt_tray_client %U\n";
    world_ = std::make_unique<TrayWorld>(TrayWorld::Setup{
        *connection_, main_, random_, static_cast<int>(::getpid()), hiddenFile(),
        {root() / "share" / "applications"}});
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
    return found.value_or(std::vector<MenuBarItem>{});
}

std::optional<MenuBarItem> TrayFixture::waitForItem(
    const std::function<bool(const MenuBarItem&)>& match) {
    std::optional<MenuBarItem> found;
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
