#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace velomar::sim {
namespace {

using test::SimWorld;

// The work queue and the main thread query the desktop at the same time; under the
// tsan preset this catches any state reached outside the one lock.
TEST(ConcurrencyTest, QueriesFromSeveralThreadsWhileTheDesktopChanges) {
    SimWorld world(R"({"applications": [{"pid": 7, "statusItems": [{"title": "A"}, {"title": "B"}]},
                                        {"pid": 8, "statusItems": [{}]}]})");
    auto& p = world.platform;
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                auto bar = p.accessibility.copyAttributeValue(p.accessibility.createApplication(7),
                                                              ax::extrasMenuBar);
                if (bar.value && bar.value->element()) {
                    auto kids =
                        p.accessibility.copyAttributeValue(*bar.value->element(), ax::children);
                    for (const auto& k : *kids.value->array()) {
                        (void)p.accessibility.copyAttributeValue(*k.element(), ax::position);
                    }
                }
                (void)p.windowServer.copyWindowInfo(window_list_option::excludeDesktopElements, 0);
                for (const auto& app : p.workspace.runningApplications()) (void)app->isTerminated();
                (void)p.screens.screens();
                ++answered;
            }
        });
    }
    // Change the desktop only once every reader is querying it, or a fast main thread
    // could finish before a reader has started and the test would prove nothing.
    while (answered.load() < 3) std::this_thread::yield();
    for (int round = 0; round < 200; ++round) {
        auto item = p.statusBar.createStatusItem(squareStatusItemLength);
        world.desktop.setStatusItemWidth(7, 0, 20 + round % 10);
        world.desktop.setStatusItemAttribute(7, 1, ax::title, Value(std::int64_t{round}));
        auto e =
            p.events.createMouseEvent(nullptr, EventType::leftMouseUp, {1, 1}, MouseButton::left);
        p.events.postToPid(8, e);
        world.runUntilIdle();
        if (round == 100) world.desktop.quit(8);
    }
    stop = true;
    for (auto& r : readers) r.join();
    EXPECT_GT(answered.load(), 0);
    EXPECT_EQ(world.desktop.ownStatusWindows().size(), 0u);
    EXPECT_EQ(world.desktop.receivedEvents().size(), 101u);
}

// Changes announced from other threads reach the observer on the main scheduler's
// thread, outside the lock, while the main thread keeps reading the desktop.
TEST(ConcurrencyTest, ChangesFromOtherThreadsAreAnnouncedOnTheMainScheduler) {
    SimWorld world(R"({"applications": [{"pid": 7, "statusItems": [{"title": "A"}]}]})");
    const auto mainThread = std::this_thread::get_id();
    int deliveries = 0;
    bool offMain = false;
    auto subscription = world.desktop.subscribe([&](DesktopChanges) {
        ++deliveries;
        offMain = offMain || std::this_thread::get_id() != mainThread;
        (void)world.desktop.statusWindowContents();
    });
    std::atomic<bool> done{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 2; ++t) {
        writers.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                world.desktop.setStatusItemWidth(7, 0, 20 + (round + t) % 10);
                world.platform.workspace.openURL("https://example.com/" + std::to_string(round));
            }
        });
    }
    std::thread closer([&] {
        for (auto& w : writers) w.join();
        done = true;
    });
    while (!done.load()) world.runUntilIdle();
    closer.join();
    world.runUntilIdle();
    EXPECT_GE(deliveries, 1);
    EXPECT_FALSE(offMain);
    EXPECT_EQ(world.desktop.openedURLs().size(), 400u);
}

}  // namespace
}  // namespace velomar::sim
