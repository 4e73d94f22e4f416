#pragma once

namespace velomar {

// Whether the application starts when the user logs in, as the platform reports it.
enum class LoginState {
    disabled,          // not registered
    enabled,           // registered and active
    approvalRequired,  // registered; the user must still approve it in Login Items settings
    unavailable,       // the platform finds no login registration for this bundle
};

}  // namespace velomar
