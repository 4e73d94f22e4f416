#pragma once

#include "macos/services/Workspace.h"

#include <memory>

namespace velomar::sim {

class SimWorldState;

// A running application of the simulated desktop. One object per process for its
// whole life: after it quits the same object reports that it has terminated.
class SimRunningApplication final : public RunningApplication {
public:
    SimRunningApplication(std::weak_ptr<const SimWorldState> world, ProcessID pid,
                          std::optional<std::string> bundleIdentifier,
                          std::optional<std::string> localizedName, std::optional<Image> icon);

    ProcessID processIdentifier() const override { return pid_; }
    std::optional<std::string> bundleIdentifier() const override { return bundleIdentifier_; }
    std::optional<std::string> localizedName() const override { return localizedName_; }
    std::optional<Image> icon() const override { return icon_; }
    bool isTerminated() const override;

private:
    std::weak_ptr<const SimWorldState> world_;
    ProcessID pid_;
    std::optional<std::string> bundleIdentifier_;
    std::optional<std::string> localizedName_;
    std::optional<Image> icon_;
};

}  // namespace velomar::sim
