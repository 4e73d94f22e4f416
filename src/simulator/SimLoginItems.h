#pragma once

#include "platform/LoginItemService.h"
#include "platform/Scheduler.h"

#include <memory>

namespace velomar::sim {

class SimWorldState;

// The login-item service, answering from the scenario's login state. The unregister
// completion arrives later on the main scheduler.
class SimLoginItems final : public LoginItemService {
public:
    SimLoginItems(std::shared_ptr<const SimWorldState> world, Scheduler& main);

    int status() const override;
    std::optional<PlatformError> registerMainApp() override;
    void unregisterMainApp(std::function<void(std::optional<PlatformError>)> completion) override;
    void openSystemSettingsLoginItems() override;

private:
    std::shared_ptr<const SimWorldState> world_;
    Scheduler& main_;
};

}  // namespace velomar::sim
