#pragma once

#include "platform/PlatformError.h"
#include "platform/Task.h"
#include "settings/LoginState.h"

#include <optional>

namespace velomar {

// Starting the application at login. The model holds one of these so that another
// implementation can stand in for the platform's.
// Thread safety: every member is called on the main thread.
class LoginItemManaging {
public:
    virtual ~LoginItemManaging() = default;

    // Asked afresh on every call.
    virtual LoginState state() const = 0;
    // Registers (true) or unregisters (false) the application. The task finishes on
    // the main thread with the platform's error, absent on success; it does not read
    // the state afterwards — callers re-read `state()` either way.
    virtual Task<std::optional<PlatformError>> setEnabled(bool enabled) = 0;
    // Opens the system's Login Items settings.
    virtual void openSettings() = 0;
};

}  // namespace velomar
