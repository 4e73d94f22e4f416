/*
 * Keeps the login-item status in the scenario data, where registering and unregistering rewrite it
 * and status() reads it back. A configured error is returned before the status is touched, so a
 * failed call leaves it as it was.
 */
#include "simulator/SimLoginItems.h"

#include "simulator/SimWorldState.h"

namespace velomar::sim {

SimLoginItems::SimLoginItems(std::shared_ptr<const SimWorldState> world, Scheduler& main)
    : world_(std::move(world)), main_(main) {}

int SimLoginItems::status() const {
    return world_->with([](SimWorldData& d) { return d.scenario.login.status; });
}

std::optional<PlatformError> SimLoginItems::registerMainApp() {
    return world_->with([](SimWorldData& d) -> std::optional<PlatformError> {
        auto& login = d.scenario.login;
        if (login.registerError) return login.registerError;
        // Registration that still needs approval also returns nullopt; only status() tells the two
        // outcomes apart.
        login.status = login.approvalRequired ? login_item_status::requiresApproval
                                              : login_item_status::enabled;
        return std::nullopt;
    });
}

void SimLoginItems::unregisterMainApp(
    std::function<void(std::optional<PlatformError>)> completion) {
    auto result = world_->with([](SimWorldData& d) -> std::optional<PlatformError> {
        auto& login = d.scenario.login;
        if (login.unregisterError) return login.unregisterError;
        login.status = login_item_status::notRegistered;
        return std::nullopt;
    });
    // The status has already changed here and only the report is deferred. Calling an empty
    // std::function would throw, so none is posted.
    if (!completion) return;
    main_.post([completion = std::move(completion), result] { completion(result); });
}

void SimLoginItems::openSystemSettingsLoginItems() {
    world_->with([](SimWorldData& d) { ++d.loginSettingsOpened; });
}

}  // namespace velomar::sim
