#pragma once

#include "platform/Dispatch.h"
#include "platform/LoginItemService.h"
#include "platform/Scheduler.h"
#include "settings/LoginItemManaging.h"

#include <memory>

namespace velomar {

// The platform's login-item service behind `LoginItemManaging`. Registering and
// unregistering block, so they run on a serial queue of this object's own and the
// awaiting coroutine resumes on the main scheduler.
class SystemLoginItem final : public LoginItemManaging {
public:
    // `service` and `dispatch` must outlive this object. Destroying it drops a
    // change that has not started yet and waits for one that has.
    SystemLoginItem(LoginItemService& service, Dispatch& dispatch);

    // The platform's status values 0, 1, 2 are disabled, enabled and approval
    // required; 3 and any value the platform may add later are unavailable.
    static LoginState stateFromStatus(int status) noexcept;

    LoginState state() const override;
    Task<std::optional<PlatformError>> setEnabled(bool enabled) override;
    void openSettings() override;

private:
    LoginItemService& service_;
    Dispatch& dispatch_;
    // Last, so it goes first: no queued registration outlives the members it uses.
    std::unique_ptr<Scheduler> queue_;
};

}  // namespace velomar
