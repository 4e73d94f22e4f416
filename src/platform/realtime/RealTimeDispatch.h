#pragma once

#include "platform/Dispatch.h"
#include "platform/realtime/RunLoop.h"

namespace velomar {

// Real time without an event loop of a toolkit: the main scheduler is a RunLoop
// that the calling thread pumps, work queues are threads.
class RealTimeDispatch final : public Dispatch {
public:
    Scheduler& main() override { return mainLoop_; }
    RunLoop& mainLoop() { return mainLoop_; }
    std::unique_ptr<Scheduler> makeSerialQueue(const std::string& label) override;

private:
    RunLoop mainLoop_;
};

}  // namespace velomar
