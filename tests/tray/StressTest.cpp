// Clients registering and vanishing at random, in real time, for a bounded number of
// steps: after each settled step every live item is listed once and no vanished one is.
// The seed is printed with any failure; VELOMAR_TRAY_SEED replays one.
#include "TrayFixture.h"

#include <cstdlib>
#include <map>
#include <random>
#include <set>

namespace velomar::test {
namespace {

using StressTest = TrayFixture;

TEST_F(StressTest, ItemsComingAndGoingAtRandomAreListedExactlyOnce) {
    const char* given = std::getenv("VELOMAR_TRAY_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : 20261216u;
    std::mt19937 dice(seed);
    startWorld();

    std::map<std::string, ChildProcess*> live;
    int next = 0;
    const auto listedExactly = [&] {
        std::multiset<std::string> titles;
        for (const MenuBarItem& item : scan()) titles.insert(item.record.title);
        std::multiset<std::string> expected;
        for (const auto& [id, client] : live) expected.insert("Title of " + id);
        return titles == expected;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int step = 0; step < 16 && std::chrono::steady_clock::now() < deadline; ++step) {
        if (live.empty() || (dice() % 3 != 0 && live.size() < 6)) {
            const std::string id = "s" + std::to_string(next++);
            live[id] = &startBusItem("plain", id);
        } else {
            auto victim = std::next(live.begin(), static_cast<long>(dice() % live.size()));
            victim->second->stop();
            live.erase(victim);
        }
        // Every other step lets the next change overlap this one.
        if (dice() % 2 == 0) continue;
        ASSERT_TRUE(waitUntil(listedExactly)) << "seed " << seed << ", step " << step;
    }
    ASSERT_TRUE(waitUntil(listedExactly)) << "seed " << seed;
}

// Far more items than the host has calls out at a time, all registering in one burst:
// every one is listed once with its own icon, and every one goes with its client.
TEST_F(StressTest, HundredsOfItemsRegisteringAtOnceAreAllListedWithTheirIcons) {
    constexpr int count = 200;
    startWorld();
    ChildProcess& client = startBusItem("many", std::to_string(count));
    const auto allListed = [&] { return scan().size() == static_cast<std::size_t>(count); };
    ASSERT_TRUE(waitUntil(allListed, std::chrono::seconds(60))) << scan().size() << " listed";

    std::map<std::string, const MenuBarItem*> byTitle;
    const std::vector<MenuBarItem> items = scan();
    for (const MenuBarItem& item : items) byTitle.emplace(item.record.title, &item);
    ASSERT_EQ(byTitle.size(), static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        const auto found = byTitle.find("Item " + std::to_string(index));
        ASSERT_NE(found, byTitle.end()) << index;
        ASSERT_TRUE(found->second->icon) << index;
        // Even items name their icon, odd ones draw it.
        if (index % 2 == 0) {
            EXPECT_EQ(found->second->icon->name, "dialog-information") << index;
        } else {
            EXPECT_TRUE(found->second->icon->pixels != nullptr) << index;
        }
    }

    client.stop();
    EXPECT_TRUE(waitUntil([&] { return scan().empty(); }));
}

}  // namespace
}  // namespace velomar::test
