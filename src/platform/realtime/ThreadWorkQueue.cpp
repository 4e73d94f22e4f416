#include "platform/realtime/ThreadWorkQueue.h"

namespace velomar {

ThreadWorkQueue::ThreadWorkQueue(std::string label)
    : label_(std::move(label)), thread_([this] { run(); }) {}

ThreadWorkQueue::~ThreadWorkQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // Pending closures are destroyed here, on the owner's thread, after the
    // worker has stopped touching them.
    tasks_.clear();
}

void ThreadWorkQueue::postAfter(Duration delay, Closure task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push(steadyNow() + std::max(delay, Duration::zero()), std::move(task));
    }
    wake_.notify_one();
}

void ThreadWorkQueue::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        if (auto task = tasks_.popDue(steadyNow())) {
            lock.unlock();
            (*task)();
            task.reset();  // release captures before taking the lock again
            lock.lock();
            continue;
        }
        wake_.wait_until(lock, tasks_.nextDue());
    }
}

}  // namespace velomar
