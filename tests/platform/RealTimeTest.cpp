/*
 * Drives RealTimeDispatch with real threads and a real clock. Tasks on a serial queue run off the
 * main thread and post their answers to dispatch.main(), which the test thread works through with
 * mainLoop().runUntil. The other tests cover a delayed task and teardown with work still waiting.
 */
#include "platform/realtime/RealTimeDispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace velomar {
namespace {

using namespace std::chrono_literals;

// Real threads, but no fixed waits: the loop runs until the work is seen done,
// with a generous limit that only a hang would reach.
TEST(RealTimeTest, WorkQueueAnswersOnTheMainLoopInPostingOrder) {
    RealTimeDispatch dispatch;
    auto work = dispatch.makeSerialQueue("work");
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> answers;
    // Starts true and is only ever cleared, so a single task on the main thread is enough to fail
    // the check.
    std::atomic<bool> ranOffMain{true};
    for (int i = 0; i < 20; ++i) {
        work->post([&, i] {
            if (std::this_thread::get_id() == mainThread) ranOffMain = false;
            dispatch.main().post([&answers, i] { answers.push_back(i); });
        });
    }
    ASSERT_TRUE(dispatch.mainLoop().runUntil([&] { return answers.size() == 20; }, 10s));
    EXPECT_TRUE(ranOffMain);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(answers[i], i);
}

TEST(RealTimeTest, DelayedTaskRunsNoEarlierThanItsDelay) {
    RealTimeDispatch dispatch;
    const auto posted = dispatch.main().now();
    // The default value means "not run yet", and the loop below waits for it to change.
    TimePoint ran{};
    dispatch.main().postAfter(5ms, [&] { ran = dispatch.main().now(); });
    ASSERT_TRUE(dispatch.mainLoop().runUntil([&] { return ran != TimePoint{}; }, 10s));
    EXPECT_GE(ran - posted, 5ms);
}

TEST(RealTimeTest, DestroyingAWorkQueueDropsPendingTasks) {
    std::atomic<int> ran{0};
    {
        // The scope ends with the task still an hour away; ran lives outside it so that it can be
        // read afterwards.
        RealTimeDispatch dispatch;
        auto work = dispatch.makeSerialQueue("work");
        work->postAfter(1h, [&] { ++ran; });
    }
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace velomar
