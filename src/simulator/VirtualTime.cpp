/*
 * Keeps the tasks of all queues in one unsorted list and, at each step, runs the one that can
 * start earliest. Queue objects only forward their posts under a number: 0 is the main scheduler,
 * and -1 in `runningQueue_` means no task is running. While a task runs, `now()` and new posts use
 * its local time, which `blockFor` moves ahead of the global clock. That lead is kept in
 * `busyUntil_` when the task ends and delays the queue's next task. The mutex guards this state
 * but is released while a task runs, so a task may post, block or drop a queue.
 */
#include "simulator/VirtualTime.h"

#include <algorithm>
#include <stdexcept>

namespace velomar::sim {

class VirtualTime::Queue final : public Scheduler {
public:
    Queue(VirtualTime& time, int id) : time_(time), id_(id) {}
    ~Queue() override {
        // Queue 0 goes only with the clock itself, so its tasks need no separate removal. Other
        // queues hold a plain reference to the clock and must be destroyed before it.
        if (id_ != 0) time_.dropQueue(id_);
    }

    void postAfter(Duration delay, Closure task) override {
        time_.postFrom(id_, delay, std::move(task));
    }
    TimePoint now() const override { return time_.now(); }

private:
    VirtualTime& time_;
    int id_;
};

std::chrono::system_clock::time_point VirtualTime::defaultStartDate() {
    using namespace std::chrono;
    return sys_days{year{2026} / January / 1};
}

VirtualTime::VirtualTime(std::chrono::system_clock::time_point startDate)
    : startDate_(startDate), main_(std::make_unique<Queue>(*this, 0)) {}

VirtualTime::~VirtualTime() = default;

Scheduler& VirtualTime::main() { return *main_; }

std::unique_ptr<Scheduler> VirtualTime::makeSerialQueue(const std::string& /*label*/) {
    std::lock_guard lock(mutex_);
    return std::make_unique<Queue>(*this, nextQueue_++);
}

TimePoint VirtualTime::now() const {
    std::lock_guard lock(mutex_);
    return runningQueue_ >= 0 ? runningTime_ : now_;
}

void VirtualTime::blockFor(Duration duration) {
    std::lock_guard lock(mutex_);
    if (runningQueue_ < 0) {
        // Outside any task (a test calling the desktop directly): the caller's own
        // time passes, which is all there is.
        now_ += duration;
        return;
    }
    runningTime_ += duration;
}

std::chrono::system_clock::time_point VirtualTime::currentDate() const {
    const auto since = now() - TimePoint{};
    return startDate_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
}

void VirtualTime::postFrom(int queue, Duration delay, Closure task) {
    std::lock_guard lock(mutex_);
    const TimePoint base = runningQueue_ >= 0 ? runningTime_ : now_;
    // A negative delay counts as zero. A task that started at 100 ms and blocked for 50 posts from
    // 150, so a delay of 10 falls due at 160.
    entries_.push_back(
        {base + std::max(delay, Duration::zero()), nextSequence_++, queue, std::move(task)});
}

void VirtualTime::dropQueue(int queue) {
    std::vector<Entry> dropped;  // destroyed outside the lock: closures may own anything
    std::lock_guard lock(mutex_);
    auto keep = std::stable_partition(entries_.begin(), entries_.end(),
                                      [queue](const Entry& e) { return e.queue != queue; });
    std::move(keep, entries_.end(), std::back_inserter(dropped));
    entries_.erase(keep, entries_.end());
    busyUntil_.erase(queue);
}

bool VirtualTime::runNext(TimePoint limit) {
    Entry entry;
    TimePoint start;
    {
        std::lock_guard lock(mutex_);
        if (runningQueue_ >= 0) throw std::logic_error("VirtualTime: advance from inside a task");
        // A task starts at the later of its due time and the end of its queue's busy time. Due at
        // 120 on a queue busy until 150, it starts at 150, after another queue's task due at 130.
        auto startOf = [this](const Entry& e) {
            auto busy = busyUntil_.find(e.queue);
            return busy == busyUntil_.end() ? e.due : std::max(e.due, busy->second);
        };
        auto best = entries_.end();
        TimePoint bestStart{};
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            const TimePoint s = startOf(*it);
            if (s > limit) continue;
            if (best == entries_.end() || s < bestStart ||
                (s == bestStart && it->sequence < best->sequence)) {
                best = it;
                bestStart = s;
            }
        }
        if (best == entries_.end()) return false;
        entry = std::move(*best);
        entries_.erase(best);
        // `blockFor` outside a task can carry `now_` past a due time. Such a task starts late, at
        // `now_`, so the clock never turns back.
        start = std::max(bestStart, now_);
        now_ = start;
        runningQueue_ = entry.queue;
        runningTime_ = start;
    }
    // Ends the run even when the task throws. A task started at 100 that blocked for 50 leaves its
    // queue busy until 150 while `now_` stays at 100. Being declared after `entry`, this acts
    // before the closure is destroyed.
    struct Finish {
        VirtualTime& time;
        int queue;
        ~Finish() {
            std::lock_guard lock(time.mutex_);
            if (time.runningTime_ > time.now_) time.busyUntil_[queue] = time.runningTime_;
            time.runningQueue_ = -1;
        }
    } finish{*this, entry.queue};
    entry.task();
    return true;
}

void VirtualTime::advance(Duration duration) {
    TimePoint target;
    {
        std::lock_guard lock(mutex_);
        target = now_ + duration;
    }
    while (runNext(target)) {
    }
    std::lock_guard lock(mutex_);
    now_ = std::max(now_, target);
}

void VirtualTime::runUntilIdle() {
    TimePoint limit;
    {
        std::lock_guard lock(mutex_);
        limit = now_;
    }
    // The limit stays at the present, so a task whose queue is still busy beyond it keeps waiting,
    // even if its due time has passed.
    while (runNext(limit)) {
    }
}

bool VirtualTime::runNextTask() { return runNext(TimePoint::max()); }

bool VirtualTime::runUntil(const std::function<bool()>& condition, Duration cap) {
    TimePoint limit;
    {
        std::lock_guard lock(mutex_);
        limit = now_ + cap;
    }
    while (!condition()) {
        if (!runNext(limit)) {
            std::lock_guard lock(mutex_);
            now_ = std::max(now_, limit);
            return false;
        }
    }
    return true;
}

std::size_t VirtualTime::pendingTaskCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

Duration VirtualTime::elapsed() const { return now() - TimePoint{}; }

}  // namespace velomar::sim
