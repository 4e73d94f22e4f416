#pragma once

#include "platform/Scheduler.h"
#include "platform/realtime/TimedTaskQueue.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace velomar {

// A serial work queue on a dedicated thread, in real time.
// Destruction drops the pending tasks and waits for the running one.
class ThreadWorkQueue final : public Scheduler {
public:
    explicit ThreadWorkQueue(std::string label);
    ~ThreadWorkQueue() override;
    ThreadWorkQueue(const ThreadWorkQueue&) = delete;
    ThreadWorkQueue& operator=(const ThreadWorkQueue&) = delete;

    void postAfter(Duration delay, Closure task) override;
    TimePoint now() const override { return steadyNow(); }
    const std::string& label() const { return label_; }

private:
    void run();

    std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    TimedTaskQueue tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace velomar
