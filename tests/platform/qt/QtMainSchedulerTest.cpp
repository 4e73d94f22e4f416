/*
 * Tests a scheduler that runs posted tasks on the Qt main thread. Tasks run only while events are
 * processed, so the tests post first and then turn the event loop with processEventsUntil until a
 * condition holds. They cover order and due times, posts from other threads, destruction with
 * tasks waiting, nested event loops and a task that keeps posting itself.
 */
#include "support/QtTestApplication.h"
#include "platform/qt/QtMainScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace velomar::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

class QtMainSchedulerTest : public ::testing::Test {
protected:
    QtMainSchedulerTest() { qtApplication(); }
    // Held by pointer so that a test can destroy the scheduler while tasks are waiting.
    std::unique_ptr<QtMainScheduler> scheduler = std::make_unique<QtMainScheduler>();
};

TEST_F(QtMainSchedulerTest, RunsByDueTimeThenPostingOrderNeverInlineNeverEarly) {
    // The delays lie far apart so that a loaded machine, slow between two posts,
    // cannot bring one due time before another; a negative delay counts as none.
    std::vector<std::string> order;
    // Read before the first post, so a measured wait below 120ms can only mean that the task ran
    // too early.
    const TimePoint posted = scheduler->now();
    std::vector<Duration> waited(2);
    scheduler->postAfter(120ms, [&] {
        order.push_back("120ms a");
        waited[0] = scheduler->now() - posted;
    });
    scheduler->post([&] { order.push_back("0 a"); });
    scheduler->postAfter(40ms, [&] { order.push_back("40ms"); });
    scheduler->postAfter(-1s, [&] { order.push_back("negative"); });
    scheduler->post([&] { order.push_back("0 b"); });
    scheduler->postAfter(120ms, [&] {
        order.push_back("120ms b");
        waited[1] = scheduler->now() - posted;
    });
    EXPECT_TRUE(order.empty()) << "never inline";

    ASSERT_TRUE(processEventsUntil([&] { return order.size() == 6; }));
    EXPECT_THAT(order, ElementsAre("0 a", "negative", "0 b", "40ms", "120ms a", "120ms b"));
    EXPECT_GE(waited[0], 120ms);
    EXPECT_GE(waited[1], 120ms);
}

TEST_F(QtMainSchedulerTest, OtherThreadsHandTasksToTheMainThreadInTheirOrder) {
    constexpr int threads = 4;
    constexpr int perThread = 500;
    // One list per posting thread, because order is expected only within a thread. The lists need
    // no lock as long as all tasks run on the main thread, which offMain checks.
    std::vector<std::vector<int>> seen(threads);
    std::atomic<int> offMain{0};
    std::atomic<int> done{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                scheduler->post([&, t, i] {
                    if (QThread::currentThread() != qtApplication().thread()) ++offMain;
                    seen[t].push_back(i);
                    ++done;
                });
            }
        });
    }
    // No events are processed before this, so all 2000 tasks are waiting once the threads have
    // ended.
    for (std::thread& poster : posters) poster.join();
    ASSERT_TRUE(processEventsUntil([&] { return done == threads * perThread; }));
    EXPECT_EQ(offMain, 0);
    for (const auto& values : seen) {
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        // Sorted values alone would not reveal a lost task; the count does.
        EXPECT_EQ(values.size(), static_cast<std::size_t>(perThread));
    }
}

TEST_F(QtMainSchedulerTest, PendingTasksAreDroppedUnrunWithTheScheduler) {
    auto capture = std::make_shared<int>(0);
    std::weak_ptr<int> watch = capture;
    bool ran = false;
    scheduler->post([&ran, capture] { ran = true; });
    scheduler->postAfter(1h, [&ran, capture] { ran = true; });
    // Joined at once, so the post from the other thread is complete before the scheduler is
    // destroyed.
    std::thread([&, capture] { scheduler->post([&ran, capture] { ran = true; }); }).join();
    // Gives up the test's own reference. From here on only the waiting tasks keep the value alive,
    // so watch expires when the last of them is destroyed.
    capture.reset();
    scheduler.reset();
    // Gives events that might still be queued a chance to run a dropped task.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watch.expired()) << "their captures are released";
}

TEST_F(QtMainSchedulerTest, ATaskRunsToCompletionEvenThroughANestedEventLoop) {
    std::vector<std::string> order;
    scheduler->post([&] {
        order.push_back("outer begins");
        QEventLoop nested;
        QTimer::singleShot(30, &nested, &QEventLoop::quit);
        nested.exec();
        order.push_back("outer ends");
    });
    // Already due while the nested loop runs, so a scheduler that started tasks from there would
    // put "next" between the two outer entries.
    scheduler->post([&] { order.push_back("next"); });
    ASSERT_TRUE(processEventsUntil([&] { return order.size() == 3; }));
    EXPECT_THAT(order, ElementsAre("outer begins", "outer ends", "next"));
}

TEST_F(QtMainSchedulerTest, ATaskThatKeepsPostingItselfLeavesRoomForTheEventLoop) {
    bool stop = false;
    int rounds = 0;
    // The function captures itself and the locals by reference, so no posted copy may run after
    // this test returns.
    std::function<void()> again = [&] {
        ++rounds;
        if (!stop) scheduler->post(again);
    };
    scheduler->post(again);
    bool qtTimerFired = false;
    QTimer::singleShot(5, [&] { qtTimerFired = true; });
    // Would fail if the scheduler worked until its queue was empty, since this queue is refilled
    // by each task and the timer would never get its turn.
    EXPECT_TRUE(processEventsUntil([&] { return qtTimerFired; }));
    stop = true;
    EXPECT_GT(rounds, 1);
    // The condition is never true, so this just processes events up to its limit. The last posted
    // copy can then run with stop set, while the locals it refers to still exist.
    processEventsUntil([] { return false; }, 20);
}

}  // namespace
}  // namespace velomar::test
