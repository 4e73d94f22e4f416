#pragma once

#include "platform/qt/QtMainScheduler.h"
#include "platform/Dispatch.h"

namespace velomar {

// Where work runs in the application: the main scheduler over Qt's event loop,
// and each serial work queue on a thread of its own. Construct and destroy it on
// the event loop's thread, after everything that posts to it has gone.
class QtDispatch final : public Dispatch {
public:
    QtMainScheduler& main() override { return main_; }
    std::unique_ptr<Scheduler> makeSerialQueue(const std::string& label) override;

private:
    QtMainScheduler main_;
};

}  // namespace velomar
