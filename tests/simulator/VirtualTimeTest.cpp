/*
 * Checks the virtual clock that the simulator's main queue and serial queues share. Time stands
 * still until a test moves it: runUntilIdle runs what is already due and leaves the clock alone,
 * while advance, runNextTask and runUntil carry it forward. The tasks note their name, a count or
 * the current time, so a test can compare what ran, in which order and at what virtual moment.
 */
#include "simulator/VirtualTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velomar::sim {
namespace {

using namespace std::chrono_literals;

TEST(VirtualTimeTest, RunsTasksByDueTimeThenPostingOrderAcrossQueues) {
    VirtualTime time;
    auto work = time.makeSerialQueue("work");
    std::vector<std::string> order;
    time.main().postAfter(20ms, [&] { order.push_back("main 20"); });
    work->postAfter(10ms, [&] { order.push_back("work 10"); });
    time.main().post([&] { order.push_back("main 0 first"); });
    work->post([&] { order.push_back("work 0 second"); });
    work->postAfter(20ms, [&] { order.push_back("work 20"); });

    time.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"main 0 first", "work 0 second"}));
    // At 19ms only "work 10" has joined the two immediate tasks. The last millisecond makes both
    // 20ms tasks due, and "main 20" goes first because it was posted first, although it belongs to
    // another queue.
    time.advance(19ms);
    EXPECT_EQ(order.size(), 3u);
    time.advance(1ms);
    EXPECT_EQ(order, (std::vector<std::string>{"main 0 first", "work 0 second", "work 10",
                                               "main 20", "work 20"}));
    EXPECT_EQ(time.elapsed(), 20ms);
}

TEST(VirtualTimeTest, BlockingKeepsOnlyItsOwnQueueBusy) {
    VirtualTime time;
    auto work = time.makeSerialQueue("work");
    TimePoint answered{};
    TimePoint secondWorkStart{};
    int mainTicks = 0;
    work->post([&] {
        time.blockFor(200ms);  // a request waiting out its timeout
        time.main().post([&] { answered = time.now(); });
    });
    // Due at 50ms, but its queue is busy from 0 to 200ms, so it starts at 200ms. The main queue's
    // ticks at 50, 100 and 150ms still run on time.
    work->postAfter(50ms, [&] { secondWorkStart = time.now(); });
    for (auto at : {50ms, 100ms, 150ms}) time.main().postAfter(at, [&] { ++mainTicks; });

    time.advance(199ms);
    EXPECT_EQ(mainTicks, 3) << "the main queue must not wait for the blocked work queue";
    EXPECT_EQ(answered, TimePoint{});
    time.advance(1ms);
    EXPECT_EQ(answered - TimePoint{}, 200ms);
    EXPECT_EQ(secondWorkStart - TimePoint{}, 200ms);
}

TEST(VirtualTimeTest, TasksPostedWithoutDelayDuringRunUntilIdleRunToo) {
    VirtualTime time;
    int depth = 0;
    std::function<void()> chain = [&] {
        if (++depth < 5) time.main().post(chain);
    };
    time.main().post(chain);
    // Must stay pending: runUntilIdle follows the chain through its four reposts but does not move
    // the clock to 1ms. Had this run, depth would be 100 instead of 5.
    time.main().postAfter(1ms, [&] { depth = 100; });
    time.runUntilIdle();
    EXPECT_EQ(depth, 5);
    EXPECT_EQ(time.pendingTaskCount(), 1u);
}

TEST(VirtualTimeTest, DestroyedQueueDropsItsTasks) {
    VirtualTime time;
    bool ran = false;
    {
        // The queue lives only as long as this handle, so leaving the block destroys it before its
        // task is due at 5ms.
        auto work = time.makeSerialQueue("work");
        work->postAfter(5ms, [&] { ran = true; });
    }
    time.advance(10ms);
    EXPECT_FALSE(ran);
    EXPECT_EQ(time.currentDate(), VirtualTime::defaultStartDate() + 10ms);
}

TEST(VirtualTimeTest, RunsStraightToTheNextTaskAndUntilAConditionHolds) {
    VirtualTime time;
    auto work = time.makeSerialQueue("work");
    std::vector<std::string> order;
    work->postAfter(3h, [&] { order.push_back("work 3h"); });
    time.main().postAfter(10ms, [&] {
        order.push_back("main 10");
        time.main().postAfter(5ms, [&] { order.push_back("main 15"); });
    });

    ASSERT_TRUE(time.runNextTask());
    EXPECT_EQ(time.elapsed(), 10ms);
    EXPECT_EQ(order, std::vector<std::string>{"main 10"});

    // The condition is checked before any task runs, so a holding one costs nothing.
    EXPECT_TRUE(time.runUntil([] { return true; }, 1h));
    EXPECT_EQ(time.elapsed(), 10ms);

    EXPECT_TRUE(time.runUntil([&] { return order.size() == 2; }, 1h));
    EXPECT_EQ(time.elapsed(), 15ms);
    // The next task lies beyond the cap: the clock stops at the cap, the task waits.
    EXPECT_FALSE(time.runUntil([&] { return order.size() == 3; }, 1h));
    // The cap counts from the moment of the call, 15ms, so the clock stops at 1h 15ms, short of
    // the task at 3h.
    EXPECT_EQ(time.elapsed(), 15ms + 1h);
    EXPECT_EQ(time.pendingTaskCount(), 1u);

    ASSERT_TRUE(time.runNextTask());
    EXPECT_EQ(time.elapsed(), 3h);
    EXPECT_FALSE(time.runNextTask());
    EXPECT_EQ(time.elapsed(), 3h);
}

}  // namespace
}  // namespace velomar::sim
