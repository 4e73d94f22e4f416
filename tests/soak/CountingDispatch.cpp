/*
 * Counts the tasks posted without delay to the queue with one particular label, from the post
 * until they have run or been dropped. The dispatch and the queue it wraps share both counters by
 * shared pointer, so the totals stay readable after the queue is gone; queues with another label
 * are handed out unwrapped.
 */
#include "CountingDispatch.h"

#include "macos/MacMenuBar.h"

#include <algorithm>

namespace velomar::soak {

namespace {

class CountingQueue final : public Scheduler {
public:
    CountingQueue(std::unique_ptr<Scheduler> inner, std::shared_ptr<int> scans,
                  std::shared_ptr<int> most)
        : inner_(std::move(inner)), scans_(std::move(scans)), most_(std::move(most)) {}

    void postAfter(Duration delay, Closure task) override {
        if (delay > Duration::zero()) {
            inner_->postAfter(delay, std::move(task));
            return;
        }
        *most_ = std::max(*most_, ++*scans_);
        // Counted down when the task has run or, dropped with the queue, is destroyed.
        auto done = std::shared_ptr<void>(nullptr, [scans = scans_](void*) { --*scans; });
        // Resetting inside the closure lets the count end with the work instead of waiting for the
        // scheduler to destroy the closure. The deleter runs even though the pointer it guards is
        // null.
        inner_->postAfter(delay, [task = std::move(task), done]() mutable {
            task();
            done.reset();
        });
    }
    TimePoint now() const override { return inner_->now(); }

private:
    std::unique_ptr<Scheduler> inner_;
    std::shared_ptr<int> scans_;
    std::shared_ptr<int> most_;
};

}  // namespace

std::unique_ptr<Scheduler> CountingDispatch::makeSerialQueue(const std::string& label) {
    auto inner = inner_.makeSerialQueue(label);
    if (label != MacMenuBar::workQueueLabel) return inner;
    return std::make_unique<CountingQueue>(std::move(inner), scans_, most_);
}

}  // namespace velomar::soak
