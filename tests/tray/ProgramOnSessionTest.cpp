// The real `velomar` program on a private session: it serves the tray instead of the
// simulated Mac, lists the session's items and leaves the bus cleanly.
#include "TrayFixture.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <filesystem>

namespace velomar::test {
namespace {

using ProgramOnSessionTest = TrayFixture;

const QString watcherName = "org.kde.StatusNotifierWatcher";

QJsonObject readJson(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST_F(ProgramOnSessionTest, ServesTheSessionsTrayAndGivesItsNamesBackOnExit) {
    startDisplay();
    ChildProcess& velomar = startClient("velomar", {VELOMAR_EXECUTABLE, "--show"});
    const std::filesystem::path report =
        root() / "home/.local/share/app.velomar.Velomar/Velomar-permission.json";

    // Its own watcher and host serve the session; a client that comes later is listed
    // by the open panel (never Velomar's own tray icon), with no permission asked for.
    QDBusConnectionInterface& bus = *connection().interface();
    const QString host = "org.kde.StatusNotifierHost-" + QString::number(velomar.pid());
    ASSERT_TRUE(waitUntil([&] { return bus.isServiceRegistered(host).value(); }))
        << velomar.output();
    EXPECT_EQ(bus.serviceOwner(watcherName).value(), bus.serviceOwner(host).value());
    startQtClient();
    ASSERT_TRUE(waitUntil([&] { return readJson(report)["discoveredItemCount"].toInt() == 1; }))
        << velomar.output();
    EXPECT_TRUE(readJson(report)["accessibilityTrusted"].toBool());
    EXPECT_FALSE(readJson(report).contains("runningSignatureStatus")) << "unsigned on Linux";
    EXPECT_EQ(velomar.output().find("simulated"), std::string::npos) << velomar.output();

    velomar.signal(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return velomar.exited(); }));
    EXPECT_TRUE(waitUntil([&] { return !bus.isServiceRegistered(watcherName).value(); }));
}

}  // namespace
}  // namespace velomar::test
