/*
 * Builds each serial work queue as a ThreadWorkQueue, a thread of its own that the caller owns.
 */
#include "platform/realtime/RealTimeDispatch.h"

#include "platform/realtime/ThreadWorkQueue.h"

namespace velomar {

std::unique_ptr<Scheduler> RealTimeDispatch::makeSerialQueue(const std::string& label) {
    return std::make_unique<ThreadWorkQueue>(label);
}

}  // namespace velomar
