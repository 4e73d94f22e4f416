/*
 * Checks coroutine tasks against virtual time: sleeping, waiting for a callback, nesting and
 * starting. A task runs inside start until it first suspends, and from then on a scheduler resumes
 * it when the test advances the clock. The coroutine lambdas are named locals because their
 * captures live in the lambda object, which must outlast the suspended coroutine.
 */
#include "platform/Task.h"

#include "simulator/VirtualTime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace velomar {
namespace {

using namespace std::chrono_literals;

// Forwards to another scheduler and tells whether code is running inside one of
// its own tasks, so a test can see where a coroutine resumed.
class MarkingScheduler final : public Scheduler {
public:
    explicit MarkingScheduler(Scheduler& target) : target_(target) {}
    void postAfter(Duration delay, Closure task) override {
        // Counts requests, not runs, so a task that is still waiting is included.
        ++posts;
        // Captures this, so the scheduler must outlive the tasks it has passed on.
        target_.postAfter(delay, [this, task = std::move(task)] {
            inside = true;
            task();
            inside = false;
        });
    }
    TimePoint now() const override { return target_.now(); }

    bool inside = false;
    int posts = 0;

private:
    Scheduler& target_;
};

class TaskTest : public ::testing::Test {
protected:
    sim::VirtualTime time;
    // Bound to the clock above, so it must be declared after it.
    Scheduler& main = time.main();
};

TEST_F(TaskTest, SleepsResumeAtExactlyTheirVirtualTime) {
    std::vector<Duration> wakes;
    const auto begin = main.now();
    auto sleeper = [&]() -> Task<> {
        co_await sleepFor(main, 30ms);
        wakes.push_back(main.now() - begin);
        co_await sleepFor(main, 120ms);
        wakes.push_back(main.now() - begin);
    };
    start(sleeper());
    EXPECT_TRUE(wakes.empty());  // a sleep never resumes inline
    time.advance(29ms);
    EXPECT_TRUE(wakes.empty());
    time.advance(1ms);
    EXPECT_EQ(wakes, (std::vector<Duration>{30ms}));
    time.advance(1s);
    // Delays count from the moment of each wake: 30 + 120 = 150 ms, even though the clock was
    // moved by a whole second.
    EXPECT_EQ(wakes, (std::vector<Duration>{30ms, 150ms}));
}

TEST_F(TaskTest, CompletionResumesOnceOnTheGivenScheduler) {
    MarkingScheduler marked(main);
    auto queue = time.makeSerialQueue("work");
    Resolver<int> resolver;
    std::vector<int> results;
    bool resumedInside = false;
    auto waiter = [&]() -> Task<> {
        // The resolver is copied out so the test can call it later. It is already set when start
        // returns, since the task ran as far as this await.
        const int v = co_await completion<int>(marked, [&](Resolver<int> r) { resolver = r; });
        resumedInside = marked.inside;
        results.push_back(v);
    };
    start(waiter());
    ASSERT_TRUE(resolver);
    queue->post([&] {
        resolver(1);
        resolver(2);  // ignored
    });
    time.runUntilIdle();
    std::thread other([&] { resolver(3); });  // from any thread, later: ignored too
    other.join();
    time.runUntilIdle();
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_TRUE(resumedInside);
    // Three calls of the resolver led to one post, so the later ones never reached the scheduler.
    EXPECT_EQ(marked.posts, 1);
}

TEST_F(TaskTest, NestedAwaitsPassValuesAndExceptionsUp) {
    auto inner = [&](int v) -> Task<int> {
        co_await sleepFor(main, 10ms);
        if (v < 0) throw std::invalid_argument("negative");
        co_return v * 2;
    };
    auto outer = [&]() -> Task<int> {
        const int a = co_await inner(4);
        int b = 0;
        try {
            // The exception leaves the inner task at this await, after its own 10 ms sleep, and
            // can be caught like one from a plain call.
            b = co_await inner(-1);
        } catch (const std::invalid_argument&) {
            b = 100;
        }
        co_return a + b;
    };
    std::optional<int> result;
    start(outer(), [&](int v) { result = v; });
    // Two inner sleeps of 10 ms end at 20 ms, so 19 ms is just too early. The result is 4 * 2 +
    // 100 = 108.
    time.advance(19ms);
    EXPECT_FALSE(result);
    time.advance(1ms);
    EXPECT_EQ(result, 108);
}

TEST_F(TaskTest, StartRunsEagerlyUpToTheFirstSuspension) {
    int steps = 0;
    bool done = false;
    auto task = [&]() -> Task<> {
        ++steps;
        // Even a delay of zero suspends, so the second step waits for the scheduler.
        co_await sleepFor(main, 0ms);
        ++steps;
    };
    start(task(), [&] { done = true; });
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(done);
    time.runUntilIdle();
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(done);

    // A task that never suspends finishes inside `start`.
    bool immediate = false;
    auto quick = []() -> Task<int> { co_return 7; };
    // The callback has already run when start returns, so a caller must be ready for it at that
    // point.
    start(quick(), [&](int v) { immediate = v == 7; });
    EXPECT_TRUE(immediate);
}

}  // namespace
}  // namespace velomar
