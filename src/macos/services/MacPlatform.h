#pragma once

#include "macos/services/Accessibility.h"
#include "macos/services/Events.h"
#include "macos/services/InputState.h"
#include "macos/services/Screens.h"
#include "macos/services/WindowServer.h"
#include "macos/services/Workspace.h"
#include "platform/Platform.h"

namespace velomar {

// What the Mac's way needs besides what every backend gives: other applications'
// accessibility, the window server, synthetic events, the input state, the screens as
// the Mac sees them and the running applications. Only the Mac's menu bar (its
// discovery and its hidden section) is handed these; it passes on the common part.
struct MacPlatform : Platform {
    Accessibility& accessibility;
    WindowServer& windowServer;
    Events& events;
    InputState& input;
    Screens& screens;
    Workspace& workspace;
};

}  // namespace velomar
