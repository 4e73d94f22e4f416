// Hiding and showing: through our watcher (other hosts stop seeing the item), through
// Plasma's scripting interface, and the hidden state across restarts.
#include "SecondHost.h"
#include "TrayFixture.h"

#include "settings/IdentitySetFile.h"
#include "tray/TrayMessages.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

#include <fstream>
#include <iterator>

namespace velomar::test {
namespace {

using HidingTest = TrayFixture;

std::optional<std::string> setHidden(TrayMenuBar& bar, const MenuBarItem& item, bool hide) {
    // The outer optional says whether an answer came, the inner one holds its message, which is
    // empty on success. Assigning an empty message still fills the outer one, so the wait ends. A
    // timeout gives "no answer", which cannot pass for success.
    std::optional<std::optional<std::string>> outcome;
    start(bar.setHidden(item, hide, nullptr), [&](std::optional<std::string> m) { outcome = m; });
    waitUntil([&] { return outcome.has_value(); });
    return outcome.value_or(std::string("no answer"));
}

TEST_F(HidingTest, OurWatcherKeepsAHiddenItemFromOtherHostsAndBringsItBack) {
    startWorld();
    startBusItem("plain", "kept");
    startBusItem("plain", "hidden-one");
    const auto item = waitForTitle("Title of hidden-one");
    ASSERT_TRUE(item);
    ASSERT_TRUE(waitForTitle("Title of kept"));
    EXPECT_FALSE(item->record.possiblyHidden);

    SecondHost host(otherConnection(QStringLiteral("host")));
    ASSERT_TRUE(waitUntil([&] { return host.items().size() == 2; }));
    // The second host knows items by the watcher's entry and not by title, so the entry is looked
    // up through our own host, which has both.
    QString entry;
    for (const TrayItem* listed : world().session().host().readyItems()) {
        if (listed->properties->title == "Title of hidden-one") entry = listed->entry;
    }
    const QString removed = QLatin1Char('-') + entry;
    const QString added = QLatin1Char('+') + entry;

    ASSERT_EQ(setHidden(menuBar(), *item, true), std::nullopt);
    // The count alone would also pass if the wrong item had gone.
    EXPECT_TRUE(waitUntil([&] { return host.items().size() == 1 && !host.items().contains(entry); }));
    EXPECT_TRUE(waitUntil([&] { return host.heard().contains(removed); })) << host.heard().join(' ').toStdString();
    // Our own host still lists it, flagged hidden; the set is on disk.
    const auto hidden = waitForItem([](const MenuBarItem& i) {
        return i.record.title == "Title of hidden-one" && i.record.possiblyHidden;
    });
    ASSERT_TRUE(hidden);
    EXPECT_EQ(IdentitySetFile::read(hiddenFile()), IdentitySet{hidden->record.id});

    ASSERT_EQ(setHidden(menuBar(), *hidden, false), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return host.items().size() == 2; }));
    // The item has to come back after it went, so the last positions are compared. lastIndexOf()
    // gives -1 for an entry never heard, so a missing addition fails the test.
    EXPECT_TRUE(waitUntil([&] { return host.heard().lastIndexOf(added) > host.heard().lastIndexOf(removed); }))
        << host.heard().join(' ').toStdString();
    EXPECT_EQ(IdentitySetFile::read(hiddenFile()), IdentitySet{});
}

// The hidden file stores identities, so one has to stay the same when the client comes back as a
// new process with a new connection name. World and client are both gone in between, which leaves
// the file as the one carrier of the hidden state.
TEST_F(HidingTest, HiddenStateSurvivesRestartsOfVelomarAndOfTheClient) {
    startWorld();
    ChildProcess* client = &startBusItem("plain", "returning");
    auto item = waitForTitle("Title of returning");
    ASSERT_TRUE(item);
    const std::string identity = item->record.id;
    ASSERT_EQ(setHidden(menuBar(), *item, true), std::nullopt);

    stopWorld();
    client->stop();
    startWorld();
    client = &startBusItem("plain", "returning");
    item = waitForTitle("Title of returning");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->record.id, identity);
    EXPECT_TRUE(item->record.possiblyHidden);
    // Kept from other hosts again, as soon as it is back.
    SecondHost host(otherConnection(QStringLiteral("host")));
    EXPECT_TRUE(waitUntil([&] { return host.items().isEmpty(); }));
}

TEST_F(HidingTest, OnPlasmaTheTrayConfigurationIsChangedThroughItsScriptingInterface) {
    const std::filesystem::path scripts = root() / "scripts.txt";
    startClient("plasma", {"/usr/bin/python3", (clientFolder() / "plasma_shell.py").string(), scripts.string()});
    // The shell has to own its name before the world starts, as it would in a running session; the
    // world is then expected to choose Plasma's way of hiding.
    ASSERT_TRUE(waitUntil([&] {
        return connection().interface()->isServiceRegistered(QStringLiteral("org.kde.PlasmaShell"));
    }));
    startWorld();
    EXPECT_EQ(world().session().hiding(), TraySession::Hiding::plasma);
    // The id holds both kinds of quote because it ends up inside a script. The double quote has to
    // arrive there as \" and the apostrophe as it is, or the text would end early and the rest of
    // the id would run as code.
    startBusItem("plain", "quote\"d'id");
    const auto item = waitForTitle("Title of quote\"d'id");
    ASSERT_TRUE(item);

    ASSERT_EQ(setHidden(menuBar(), *item, true), std::nullopt);
    std::ifstream in(scripts);
    const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The documented API: the panels' system trays, their containment, the General group.
    for (const char* part :
         {"var itemId = [\"quote\\\"d'id\"][0];", "var hide = true;", "if (locked)", "panels()",
          "widgets(\"org.kde.plasma.systemtray\")", "desktopById(widget.readConfig(\"SystrayContainmentId\"))",
          "currentConfigGroup = [\"General\"]", "writeConfig(\"hiddenItems\"", "writeConfig(\"shownItems\"",
          "reloadConfig()"}) {
        EXPECT_NE(script.find(part), std::string::npos) << part << "\n" << script;
    }
    // An accepted script also has to flag the item in our own list.
    EXPECT_TRUE(waitForItem([](const MenuBarItem& i) { return i.record.possiblyHidden; }));
}

TEST_F(HidingTest, PlasmaRefusingIsAMessageNotASilentSuccess) {
    startClient("plasma", {"/usr/bin/python3", (clientFolder() / "plasma_shell.py").string(),
                           (root() / "scripts.txt").string(), "locked"});
    ASSERT_TRUE(waitUntil([&] {
        return connection().interface()->isServiceRegistered(QStringLiteral("org.kde.PlasmaShell"));
    }));
    startWorld();
    startBusItem("plain", "refused");
    const auto item = waitForTitle("Title of refused");
    ASSERT_TRUE(item);
    const auto message = setHidden(menuBar(), *item, true);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->starts_with(TrayMessages::desktopRefused)) << *message;
    // The shell's own reason has to reach the user behind the general text. This also rules out
    // the helper's "no answer", which does not hold the word.
    EXPECT_NE(message->find("locked"), std::string::npos) << *message;
    // A refused change must leave the item unflagged. One client was started, so the front item is
    // the one meant.
    EXPECT_FALSE(scan().front().record.possiblyHidden);
}

}  // namespace
}  // namespace velomar::test

