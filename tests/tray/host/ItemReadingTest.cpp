// How the host reads items that are slow, busy, many, or listed by their connection
// alone: every registered item is listed once it answers, and Refresh asks again.
#include "TrayFixture.h"

#include <QDBusConnectionInterface>

#include <algorithm>

namespace velomar::test {
namespace {

using ItemReadingTest = TrayFixture;

// Short enough that a test sees several rounds of each. These tests look at the host's
// items rather than scan: a scan reads every item again, which would hide a retry missing.
constexpr TrayHost::Timing quick{.callTimeoutMs = 100, .answerWaitMs = 2000, .firstRetryMs = 50, .maxRetryMs = 400};

std::size_t occurrences(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++count;
    return count;
}

bool listedByHost(TrayWorld& world, const std::string& title) {
    const auto items = world.session().host().readyItems();
    return std::any_of(items.begin(), items.end(),
                       [&](const TrayItem* item) { return item->properties->title == title; });
}

TEST_F(ItemReadingTest, AnItemSlowOrBusyAtFirstIsListedOnceItAnswers) {
    struct Case {
        const char* mode;
        const char* number;
        const char* what;
    };
    const Case cases[] = {
        {"slow", "700", "answers long after the call's place in the window was given up"},
        {"fail-first", "3", "fails its first reads and is asked again"},
    };
    startWorld(quick);
    for (const Case& c : cases) {
        const std::string id = std::string("late-") + c.mode;
        startBusItem(c.mode, id, {c.number});
        EXPECT_TRUE(waitUntil([&] { return listedByHost(world(), "Title of " + id); })) << c.what;
    }
}

TEST_F(ItemReadingTest, OneConnectionRegisteringInABurstHasEveryAcceptedItemListed) {
    startWorld(quick);
    // Busy for longer than a call keeps its place: the first reads wait in the client.
    ChildProcess& flood = startBusItem("flood", "2000", {"800"});
    ASSERT_TRUE(waitForOutput(flood, "accepted " + std::to_string(StatusNotifierWatcher::maxItemsPerConnection)))
        << flood.output();
    const auto ready = [&] { return world().session().host().readyItems().size(); };
    EXPECT_TRUE(waitUntil([&] {
        return ready() == static_cast<std::size_t>(StatusNotifierWatcher::maxItemsPerConnection);
    }, std::chrono::seconds(30))) << ready() << " listed";
}

TEST_F(ItemReadingTest, ARescanAsksEveryItemAgainButOneThatAnswersAChangeDoesNot) {
    startWorld();
    ChildProcess& item = startBusItem("slow", "asked", {"0"});
    ASSERT_TRUE(waitForTitle("Title of asked"));
    const std::size_t before = occurrences(item.output(), "asked\n");

    // A read still out when a scan comes is answer enough for it; the next scan asks.
    EXPECT_TRUE(waitUntil([&] {
        scan();
        return occurrences(item.output(), "asked\n") > before;
    }));

    // The scan a change notice asks for reads nothing again: no endless round of reads.
    int changes = 0;
    menuBar().setChangeHandler([&] {
        ++changes;
        menuBar().scan({}, [](MenuBar::Scan) {});
    });
    const std::size_t settled = occurrences(item.output(), "asked\n");
    startBusItem("plain", "newcomer");
    ASSERT_TRUE(waitUntil([&] { return changes > 0; }));
    ASSERT_TRUE(waitUntil([&] { return world().session().host().readyItems().size() == 2; }));
    // At most the read that was already on its way when the scans stopped.
    EXPECT_LE(occurrences(item.output(), "asked\n"), settled + 1);
}

// Watchers of other projects that list an item by its connection alone (":1.16"), though
// the item lives at a path of its own (libayatana-appindicator's): Velomar finds it where
// the watcher says it is, else by looking at the connection's objects.
TEST_F(ItemReadingTest, FindsAnItemRegisteredByPathUnderAWatcherThatListsOnlyItsConnection) {
    struct Case {
        std::vector<std::string> watcher;
        const char* how;
    };
    const Case cases[] = {
        {{"status-notifier-watcher"}, "the watcher's own list of paths"},
        {{"/usr/bin/python3", (clientFolder() / "bare_watcher.py").string()}, "the connection's objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ChildProcess& watcher = startClient(std::string("watcher-") + c.how, c.watcher);
        ASSERT_TRUE(waitUntil([&] {
            return connection().interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
        })) << watcher.output();
        ChildProcess& ayatana = startAyatanaClient();
        startWorld();
        EXPECT_EQ(world().session().hiding(), TraySession::Hiding::unavailable);
        const auto found = waitForTitle("Ayatana Başlığı");
        ASSERT_TRUE(found) << ayatana.output();
        EXPECT_EQ(found->record.id, "ayatana_client.py|velomar-ayatana-test|0");
        stopWorld();
        ayatana.stop();
        watcher.stop();
        ASSERT_TRUE(waitUntil([&] {
            return !connection().interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
        }));
    }
}

}  // namespace
}  // namespace velomar::test
