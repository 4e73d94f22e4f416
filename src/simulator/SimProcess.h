#pragma once

#include "platform/ProcessEnvironment.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace velomar::sim {

class SimWorldState;

// This process as the scenario's "self" describes it. Without a folder named by the
// scenario, Application Support is a fresh temporary folder, made on first use and
// removed with this object: a simulated desktop never writes into the user's real
// folders unless it is told to.
class SimProcess final : public ProcessEnvironment {
public:
    explicit SimProcess(std::shared_ptr<const SimWorldState> world);
    ~SimProcess() override;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    std::optional<std::string> bundleIdentifier() const override;
    std::string bundlePath() const override;
    std::optional<Value> infoDictionaryValue(std::string_view key) const override;
    std::optional<std::string> resourcePath(std::string_view name,
                                            std::string_view extension) const override;
    ProcessID processIdentifier() const override;
    std::vector<std::string> arguments() const override;
    std::vector<std::string> preferredLanguages() const override;
    std::optional<std::string> applicationSupportDirectory() const override;
    std::chrono::system_clock::time_point currentDate() const override;

private:
    std::shared_ptr<const SimWorldState> world_;
    mutable std::once_flag temporaryOnce_;
    mutable std::optional<std::string> temporary_;
};

}  // namespace velomar::sim
