// Velomar's own watcher as the session's other hosts and clients meet it: who may register
// what, what other hosts are told, and what they are never told.
#include "TrayFixture.h"
#include "SecondHost.h"

#include <algorithm>

namespace velomar::test {
namespace {

using WatcherTest = TrayFixture;

QString entryOf(TrayWorld& world, const std::string& title) {
    for (const TrayItem* item : world.session().host().readyItems()) {
        if (item->properties->title == title) return item->entry;
    }
    return {};
}

TEST_F(WatcherTest, AcceptsAnItemRegisteredByASiblingConnectionButNotAnotherProcesssItem) {
    startWorld();
    // KDE's tray library: served on one connection, registered from another of its process.
    startBusItem("sibling", "sibling");
    ASSERT_TRUE(waitForTitle("Title of sibling"));

    startBusItem("plain", "victim");
    ASSERT_TRUE(waitForTitle("Title of victim"));
    const QString victim = entryOf(world(), "Title of victim");
    const QString victimConnection = victim.section(QLatin1Char('/'), 0, 0);
    ChildProcess& thief = startBusItem("spoof", "thief", {victimConnection.toStdString()});
    EXPECT_TRUE(waitForOutput(thief, "refused org.freedesktop.DBus.Error.AccessDenied\n")) << thief.output();

    // The victim's item stays listed, once.
    SecondHost probe(otherConnection(QStringLiteral("probe")));
    EXPECT_TRUE(waitUntil([&] { return probe.items().count(victim) == 1; }))
        << probe.items().join(u' ').toStdString();
}

TEST_F(WatcherTest, TellsOtherHostsOfAnItemWhoseConnectionWentAway) {
    SecondHost probe(otherConnection(QStringLiteral("probe")));
    startWorld();
    ChildProcess& client = startBusItem("plain", "short-lived");
    ASSERT_TRUE(waitForTitle("Title of short-lived"));
    const QString entry = entryOf(world(), "Title of short-lived");
    ASSERT_TRUE(waitUntil([&] { return probe.items().contains(entry); }));

    client.stop();
    EXPECT_TRUE(waitUntil([&] { return !probe.items().contains(entry); }));
    EXPECT_TRUE(waitUntil([&] { return probe.heard().contains(QLatin1Char('-') + entry); }))
        << probe.heard().join(u' ').toStdString();
}

// An application that restarts registers its item again before its old registration has
// gone; for that while the new one is the second of its owner and Id, so its identity is
// not the hidden one. It is kept from other hosts until it takes the hidden identity.
TEST_F(WatcherTest, AHiddenItemsRestartBesideItsOldRegistrationIsNotAnnounced) {
    SecondHost probe(otherConnection(QStringLiteral("probe")));
    startWorld();
    ChildProcess& old = startBusItem("plain", "twin");
    const auto first = waitForTitle("Title of twin");
    ASSERT_TRUE(first);
    const QString oldEntry = entryOf(world(), "Title of twin");
    std::optional<std::optional<std::string>> outcome;
    start(menuBar().setHidden(*first, true, nullptr), [&](std::optional<std::string> m) { outcome = m; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_EQ(*outcome, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !probe.items().contains(oldEntry); }));

    startBusItem("plain", "twin");
    const auto twins = [&] {
        const auto items = scan();
        return std::count_if(items.begin(), items.end(),
                             [](const MenuBarItem& item) { return item.record.title == "Title of twin"; });
    };
    ASSERT_TRUE(waitUntil([&] { return twins() == 2; }));
    QString newEntry;
    for (const TrayItem* item : world().session().host().readyItems()) {
        if (item->properties->title == "Title of twin" && item->entry != oldEntry) newEntry = item->entry;
    }
    ASSERT_FALSE(newEntry.isEmpty());
    EXPECT_FALSE(probe.items().contains(newEntry)) << probe.items().join(u' ').toStdString();

    old.stop();
    ASSERT_TRUE(waitUntil([&] {
        const auto items = scan();
        return twins() == 1 && std::any_of(items.begin(), items.end(), [](const MenuBarItem& item) {
                   return item.record.title == "Title of twin" && item.record.possiblyHidden;
               });
    }));
    EXPECT_FALSE(probe.items().contains(newEntry));
    EXPECT_FALSE(probe.heard().contains(QLatin1Char('+') + newEntry)) << probe.heard().join(u' ').toStdString();
}

TEST_F(WatcherTest, AHiddenItemIsNeverAnnouncedToAnotherHostAcrossRestarts) {
    SecondHost probe(otherConnection(QStringLiteral("probe")));
    startWorld();
    startQtClient();
    ChildProcess* hiddenClient = &startAyatanaClient();
    const auto secret = waitForTitle("Ayatana Başlığı");
    ASSERT_TRUE(secret);
    ASSERT_TRUE(waitForItem([](const MenuBarItem& item) { return item.record.application == "Test Saati"; }));

    QStringList secretEntries{entryOf(world(), "Ayatana Başlığı")};
    std::optional<std::optional<std::string>> outcome;
    start(menuBar().setHidden(*secret, true, nullptr), [&](std::optional<std::string> m) { outcome = m; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_EQ(*outcome, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !probe.items().contains(secretEntries.front()); }));
    // What the probe heard before the hide does not count.
    const qsizetype before = probe.heard().size();

    const auto relisted = [&] {
        if (!waitForTitle("Ayatana Başlığı")) return false;
        secretEntries.append(entryOf(world(), "Ayatana Başlığı"));
        return true;
    };
    // The application restarts: a new connection, a new entry, the same identity.
    hiddenClient->stop();
    ASSERT_TRUE(waitUntil([&] {
        const auto items = scan();
        return std::none_of(items.begin(), items.end(),
                            [](const MenuBarItem& item) { return item.record.title == "Ayatana Başlığı"; });
    }));
    hiddenClient = &startAyatanaClient();
    ASSERT_TRUE(relisted());
    // Velomar restarts: a new watcher that every application registers with again.
    stopWorld();
    startWorld();
    ASSERT_TRUE(relisted());
    ASSERT_TRUE(waitForItem([](const MenuBarItem& item) { return item.record.application == "Test Saati"; }));

    // The probe does hear the items that are shown, once their identity is known.
    EXPECT_TRUE(waitUntil([&] {
        const QStringList after = probe.heard().mid(before);
        return std::any_of(after.begin(), after.end(), [](const QString& heard) { return heard.startsWith(u'+'); });
    })) << probe.heard().join(u' ').toStdString();
    const QStringList after = probe.heard().mid(before);
    for (const QString& entry : secretEntries) {
        EXPECT_FALSE(after.contains(QLatin1Char('+') + entry)) << after.join(u' ').toStdString();
        EXPECT_FALSE(probe.items().contains(entry));
    }
}

}  // namespace
}  // namespace velomar::test
