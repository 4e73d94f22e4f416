#pragma once

#include "PrivateSession.h"
#include "platform/qt/QtMainScheduler.h"
#include "platform/SeededRandom.h"
#include "tray/TrayWorld.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velomar::test {

// A private session of real components for one test (see PrivateSession: a bus of its
// own, an X server when a client needs one, the clients the test starts) and Velomar's
// tray world on a connection to that bus. Everything started here is stopped when the
// test ends, passed or failed; the user's own session is never touched.
class TrayFixture : public ::testing::Test {
protected:
    TrayFixture();
    ~TrayFixture() override;

    std::filesystem::path root() const { return session_->root(); }
    std::string busAddress() const { return session_->busAddress(); }
    QDBusConnection& connection() { return *connection_; }
    // Another connection to the same bus, as another program would have.
    QDBusConnection otherConnection(const QString& name);

    // Starts an X server for the clients that draw (once per test).
    void startDisplay() { session_->startDisplay(); }
    // Starts a Wayland compositor with no seat (once per test).
    void startCompositor() { session_->startCompositor(); }
    std::string waylandDisplay() const { return session_->waylandDisplay(); }
    // Starts a client, with `extra` environment entries; `name` names its output file.
    ChildProcess& startClient(const std::string& name, std::vector<std::string> argv,
                              const std::vector<std::string>& extra = {});
    ChildProcess& startQtClient();
    ChildProcess& startAyatanaClient();
    ChildProcess& startBusItem(const std::string& mode, const std::string& id = {},
                               const std::vector<std::string>& more = {});
    // udiskie as its users start it (`--appindicator --tray`: its item and menu through
    // libayatana-appindicator), on the display, with udisksd serving it on a system bus
    // of the session's own.
    ChildProcess& startUdiskie();

    // Builds Velomar's tray world on the private bus and waits until it is ready. It names
    // programs by the test's own desktop entries, and after readSystemEntries() by
    // the system's too (/usr/share/applications), as on a real session.
    TrayWorld& startWorld(TrayHost::Timing hostTiming = {});
    void readSystemEntries() { systemEntries_ = true; }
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
    // Made once the Qt application exists: starting it runs the event loop.
    std::unique_ptr<PrivateSession> session_;
    QString connectionName_;
    std::vector<QString> otherConnections_;
    std::optional<QDBusConnection> connection_;
    QtMainScheduler main_;
    SeededRandom random_{17};
    std::unique_ptr<TrayWorld> world_;
    bool systemEntries_ = false;
};

}  // namespace velomar::test
