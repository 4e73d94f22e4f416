#pragma once

#include "macos/services/Workspace.h"

#include <memory>

namespace velomar::sim {

class SimWorldState;

// Running applications (this process first) and URL opening, which is only logged.
class SimWorkspace final : public Workspace {
public:
    explicit SimWorkspace(std::shared_ptr<const SimWorldState> world);

    std::vector<RunningApplicationRef> runningApplications() const override;
    bool openURL(const std::string& url) override;

private:
    std::shared_ptr<const SimWorldState> world_;
    // This process as last handed out; made anew when its id changes. Guarded by
    // the world's lock.
    mutable RunningApplicationRef self_;
};

}  // namespace velomar::sim
