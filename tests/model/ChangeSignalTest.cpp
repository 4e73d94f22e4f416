/*
 * Changes a signal's observers from inside a notification and lets a connection outlive its
 * signal, counting the calls that get through.
 */
#include "model/ChangeSignal.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace velomar {
namespace {

TEST(ChangeSignalTest, ObserversMayDisconnectAndConnectWhileBeingNotified) {
    ChangeSignal signal;
    std::vector<int> calls;
    std::optional<ChangeSignal::Connection> second;
    std::optional<ChangeSignal::Connection> late;

    ChangeSignal::Connection first = signal.connect([&] {
        calls.push_back(1);
        second.reset();  // drops the next observer before its turn
        // The check keeps the second round from connecting a replacement for observer 3.
        if (!late) late = signal.connect([&] { calls.push_back(3); });
    });
    second = signal.connect([&] { calls.push_back(2); });

    signal.notify();
    // Observer 2 was dropped before its turn, and observer 3, connected during this round, is
    // first called in the next one.
    EXPECT_EQ(calls, (std::vector<int>{1}));
    signal.notify();
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(signal.observerCount(), 2u);

    first.disconnect();
    signal.notify();
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 3, 3}));
}

TEST(ChangeSignalTest, ConnectionMayOutliveTheSignalAndMoveAround) {
    ChangeSignal::Connection kept;
    int calls = 0;
    {
        ChangeSignal signal;
        kept = signal.connect([&] { ++calls; });
        // A move hands over the single registration, so the notification below calls the lambda
        // once, not twice.
        ChangeSignal::Connection moved = std::move(kept);
        signal.notify();
        EXPECT_EQ(calls, 1);
        kept = std::move(moved);
        EXPECT_TRUE(kept.connected());
    }
    EXPECT_FALSE(kept.connected());
    kept.disconnect();  // harmless once the signal is gone
}

}  // namespace
}  // namespace velomar
