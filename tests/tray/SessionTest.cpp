// Listing real clients: who they are, what they show, and how the list follows them.
#include "TrayFixture.h"

#include "tray/TrayMessages.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include <csignal>

namespace velomar::test {
namespace {

using SessionTest = TrayFixture;

TEST_F(SessionTest, ListsEveryKindOfClientWithItsNameTitleAndIcon) {
    startWorld();
    EXPECT_EQ(world().session().hiding(), TraySession::Hiding::ownWatcher);
    startQtClient();
    startAyatanaClient();
    startClient("haskell", {"status-notifier-item-static", "--icon-name", "weather-clear"});

    // Qt's item: named by the desktop entry that starts its program; titled by its tool tip.
    const auto qt = waitForItem([](const MenuBarItem& item) {
        return item.record.application == "Test Saati";
    });
    ASSERT_TRUE(qt);
    EXPECT_TRUE(qt->record.id.starts_with("velomar-test-clock.desktop|")) << qt->record.id;
    EXPECT_TRUE(qt->record.id.ends_with("|0")) << qt->record.id;
    ASSERT_TRUE(qt->icon);
    EXPECT_TRUE(qt->icon->pixels != nullptr);

    // Ayatana's: registered by object path, named by its script, titled by its Title.
    const auto ayatana = waitForTitle("Ayatana Başlığı");
    ASSERT_TRUE(ayatana);
    EXPECT_EQ(ayatana->record.application, "ayatana_client.py");
    EXPECT_EQ(ayatana->record.id, "ayatana_client.py|velomar-ayatana-test|0");
    ASSERT_TRUE(ayatana->icon);
    EXPECT_EQ(ayatana->icon->name, "mail-unread");

    // The Haskell item: a program without a desktop entry, its icon by name.
    const auto haskell = waitForItem([](const MenuBarItem& item) {
        return item.record.application == "status-notifier-item-static";
    });
    ASSERT_TRUE(haskell);
    ASSERT_TRUE(haskell->icon);
    EXPECT_EQ(haskell->icon->name, "weather-clear");
    EXPECT_EQ(scan().size(), 3u);
}

TEST_F(SessionTest, AClientStartedLaterAppearsAndAKilledOneDisappears) {
    startWorld();
    int changes = 0;
    menuBar().setChangeHandler([&] { ++changes; });
    EXPECT_TRUE(scan().empty());

    ChildProcess& client = startBusItem("plain", "late-item");
    const auto item = waitForTitle("Title of late-item");
    ASSERT_TRUE(item);
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(menuBar().isAlive(*item));

    client.stop();
    EXPECT_TRUE(waitUntil([&] { return scan().empty(); }));
    EXPECT_FALSE(menuBar().isAlive(*item));
}

TEST_F(SessionTest, UnderAnotherWatcherItListsButCannotHide) {
    ChildProcess& foreign = startClient("watcher", {"status-notifier-watcher"});
    ASSERT_TRUE(waitUntil([&] {
        return connection().interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
    })) << foreign.output();
    startBusItem("plain", "before-velomar");
    startWorld();
    EXPECT_EQ(world().session().hiding(), TraySession::Hiding::unavailable);
    EXPECT_EQ(menuBar().hidingUnavailableReason(), std::string(TrayMessages::hidingUnavailable));

    const auto early = waitForTitle("Title of before-velomar");
    ASSERT_TRUE(early);
    startBusItem("plain", "after-velomar");
    EXPECT_TRUE(waitForTitle("Title of after-velomar"));

    std::optional<std::optional<std::string>> outcome;
    start(menuBar().setHidden(*early, true, nullptr), [&](std::optional<std::string> m) { outcome = m; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, std::string(TrayMessages::hidingUnavailable));

    // Our host is registered with their watcher.
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierWatcher") << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage answer = otherConnection(QStringLiteral("probe")).call(get);
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(answer.arguments().front().value<QDBusVariant>().variant().toBool());
}

// A watcher that has taken its name but serves nothing yet (one starting beside Velomar)
// refuses the host at first: Velomar asks again until it is registered, and only then is
// ready, for a Qt application looks for a host once, at its start.
TEST_F(SessionTest, AWatcherStillStartingHasTheHostRegisteredOnceItServes) {
    ChildProcess& foreign = startClient(
        "watcher", {"/usr/bin/python3", (clientFolder() / "bare_watcher.py").string(), "--late", "400"});
    ASSERT_TRUE(waitUntil([&] {
        return connection().interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
    })) << foreign.output();
    startWorld();

    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierWatcher") << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage answer = otherConnection(QStringLiteral("probe")).call(get);
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    EXPECT_TRUE(answer.arguments().front().value<QDBusVariant>().variant().toBool());
}

// Trays leave out an item whose application calls it Passive: Velomar lists it with the
// hidden ones, and its eye says why it cannot show it, under any watcher.
TEST_F(SessionTest, APassiveItemIsListedWithTheHiddenOnesAndItsEyeSaysWhy) {
    for (const bool ownWatcher : {true, false}) {
        SCOPED_TRACE(ownWatcher ? "our watcher" : "another watcher");
        ChildProcess* foreign = ownWatcher ? nullptr : &startClient("watcher", {"status-notifier-watcher"});
        if (foreign) {
            ASSERT_TRUE(waitUntil([&] {
                return connection().interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
            }));
        }
        startWorld();
        ChildProcess& passive = startBusItem("passive", "resting");
        ChildProcess& active = startBusItem("plain", "awake");
        const auto resting = waitForTitle("Title of resting");
        const auto awake = waitForTitle("Title of awake");
        ASSERT_TRUE(resting && awake);
        EXPECT_TRUE(resting->record.possiblyHidden);
        EXPECT_EQ(resting->hidingUnavailable, std::string(TrayMessages::passiveItem));
        EXPECT_FALSE(awake->record.possiblyHidden);
        EXPECT_EQ(awake->hidingUnavailable, std::nullopt);
        stopWorld();
        passive.stop();
        active.stop();
        if (foreign) foreign->stop();
    }
}

// A new icon file under the same name: the item says NewIcon with nothing else changed,
// and the owner hears of it (the panel then looks its missing pictures up again).
TEST_F(SessionTest, AnItemAnnouncingANewIconUnderTheSameNameIsNews) {
    startWorld();
    ChildProcess& client = startBusItem("new-icon", "redrawn");
    const auto item = waitForTitle("Title of redrawn");
    ASSERT_TRUE(item);
    int changes = 0;
    menuBar().setChangeHandler([&] { ++changes; });
    std::optional<std::optional<std::string>> opened;
    menuBar().open(*item, [&](std::optional<std::string> message) { opened = message; });
    ASSERT_TRUE(waitForOutput(client, "activated"));
    EXPECT_TRUE(waitUntil([&] { return changes > 0; }));
}

TEST_F(SessionTest, OurWatcherGivesItsNameBackWhenVelomarStops) {
    startWorld();
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    ASSERT_TRUE(waitUntil([&] { return connection().interface()->isServiceRegistered(watcher); }));
    stopWorld();
    EXPECT_TRUE(waitUntil([&] { return !connection().interface()->isServiceRegistered(watcher); }));
}

}  // namespace
}  // namespace velomar::test
