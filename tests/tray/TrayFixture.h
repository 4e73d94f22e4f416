#pragma once

#include "ChildProcess.h"
#include "platform/qt/QtMainScheduler.h"
#include "platform/SeededRandom.h"
#include "tray/TrayWorld.h"

#include <QDBusConnection>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velomar::test {

// Polls `done` while the event loop runs, until it holds or `limit` passes; never a
// fixed sleep. True when it held.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(15));

// A private session of real components for one test: a temporary XDG_RUNTIME_DIR and
// home, a dbus-daemon of its own, an X server when a client needs one, the clients the
// test starts, and Velomar's tray world on a connection to that bus. Everything started
// here is stopped when the test ends, passed or failed; the user's own session is never
// touched.
class TrayFixture : public ::testing::Test {
protected:
    TrayFixture();
    ~TrayFixture() override;

    std::filesystem::path root() const { return std::filesystem::path(dir_.path().toStdString()); }
    std::string busAddress() const { return busAddress_; }
    QDBusConnection& connection() { return *connection_; }
    // Another connection to the same bus, as another program would have.
    QDBusConnection otherConnection(const QString& name);

    // Starts an X server for the clients that draw (once per test).
    void startDisplay();
    // The environment every client gets: the private bus, runtime folder, home, display.
    std::vector<std::string> clientEnvironment() const;
    // Starts a client; `name` names its output file.
    ChildProcess& startClient(const std::string& name, std::vector<std::string> argv);
    ChildProcess& startQtClient();
    ChildProcess& startAyatanaClient();
    ChildProcess& startBusItem(const std::string& mode, const std::string& id = {});

    // Builds Velomar's tray world on the private bus and waits until it is ready.
    TrayWorld& startWorld();
    void stopWorld();
    TrayWorld& world() { return *world_; }
    TrayMenuBar& menuBar() { return world_->menuBar(); }

    // One scan through the seam, waited for.
    std::vector<MenuBarItem> scan();
    // The listed item whose record satisfies `match`, waited for.
    std::optional<MenuBarItem> waitForItem(const std::function<bool(const MenuBarItem&)>& match);
    std::optional<MenuBarItem> waitForTitle(const std::string& title);
    // Waits until a client's output holds `text`.
    bool waitForOutput(ChildProcess& client, const std::string& text);

    std::filesystem::path hiddenFile() const { return root() / "storage" / "tray-hidden.json"; }

    static std::filesystem::path clientFolder();

private:
    QTemporaryDir dir_;
    std::unique_ptr<ChildProcess> bus_;
    std::unique_ptr<ChildProcess> display_;
    std::string busAddress_;
    std::string displayName_;
    QString connectionName_;
    std::vector<QString> otherConnections_;
    std::optional<QDBusConnection> connection_;
    std::vector<std::unique_ptr<ChildProcess>> clients_;
    QtMainScheduler main_;
    SeededRandom random_{17};
    std::unique_ptr<TrayWorld> world_;
};

}  // namespace velomar::test
