/*
 * Makes a new ThreadWorkQueue for each call; the caller owns it.
 */
#include "platform/qt/QtDispatch.h"

#include "platform/realtime/ThreadWorkQueue.h"

namespace velomar {

std::unique_ptr<Scheduler> QtDispatch::makeSerialQueue(const std::string& label) {
    return std::make_unique<ThreadWorkQueue>(label);
}

}  // namespace velomar
