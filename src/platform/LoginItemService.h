#pragma once

#include "platform/PlatformError.h"

#include <functional>
#include <optional>

namespace velomar {

// The registration status of the main application as a login item, by the
// platform's values; values above `notFound` may appear on newer systems.
namespace login_item_status {
inline constexpr int notRegistered = 0;
inline constexpr int enabled = 1;
inline constexpr int requiresApproval = 2;
inline constexpr int notFound = 3;
}  // namespace login_item_status

// The platform's service that starts the main application at login.
// Thread safety: `status` and `openSystemSettingsLoginItems` on the main thread;
// `registerMainApp` and `unregisterMainApp` block and belong off the main thread.
// The unregister completion runs exactly once, on an arbitrary thread.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;

    virtual int status() const = 0;
    // Absent on success.
    virtual std::optional<PlatformError> registerMainApp() = 0;
    virtual void unregisterMainApp(
        std::function<void(std::optional<PlatformError>)> completion) = 0;
    virtual void openSystemSettingsLoginItems() = 0;
};

}  // namespace velomar
