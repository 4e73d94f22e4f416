#include "settings/SystemLoginItem.h"

#include <utility>

namespace velomar {

SystemLoginItem::SystemLoginItem(LoginItemService& service, Dispatch& dispatch)
    : service_(service), dispatch_(dispatch), queue_(dispatch.makeSerialQueue("login-item")) {}

LoginState SystemLoginItem::stateFromStatus(int status) noexcept {
    switch (status) {
        case login_item_status::notRegistered:
            return LoginState::disabled;
        case login_item_status::enabled:
            return LoginState::enabled;
        case login_item_status::requiresApproval:
            return LoginState::approvalRequired;
        default:
            return LoginState::unavailable;
    }
}

LoginState SystemLoginItem::state() const { return stateFromStatus(service_.status()); }

Task<std::optional<PlatformError>> SystemLoginItem::setEnabled(bool enabled) {
    using Result = std::optional<PlatformError>;
    // The starter is named before the co_await, as Task.h asks for GCC 12.
    auto starter = [this, enabled](Resolver<Result> resolve) {
        queue_->post([this, enabled, resolve = std::move(resolve)] {
            if (enabled) {
                resolve(service_.registerMainApp());
            } else {
                // The platform answers through its completion, possibly on another
                // thread; the resolver takes the first answer and hops to main.
                service_.unregisterMainApp(resolve);
            }
        });
    };
    Result result = co_await completion<Result>(dispatch_.main(), starter);
    co_return result;
}

void SystemLoginItem::openSettings() { service_.openSystemSettingsLoginItems(); }

}  // namespace velomar
