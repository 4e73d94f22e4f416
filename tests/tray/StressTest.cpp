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

}  // namespace
}  // namespace velomar::test
