#pragma once

#include "platform/Scheduler.h"

#include <memory>
#include <string>

namespace velomar {

// Where work runs: the main thread's scheduler and new serial work queues.
// In the application these are Qt's event loop and dedicated threads; in tests
// both run on one virtual clock.
class Dispatch {
public:
    virtual ~Dispatch() = default;

    virtual Scheduler& main() = 0;
    // A new serial queue; destroying it drops its pending tasks and waits for the
    // running one to finish.
    virtual std::unique_ptr<Scheduler> makeSerialQueue(const std::string& label) = 0;
};

}  // namespace velomar
