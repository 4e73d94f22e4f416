#pragma once

#include "platform/Accessibility.h"
#include "platform/Events.h"
#include "platform/InputState.h"
#include "platform/Platform.h"
#include "platform/Screens.h"
#include "platform/WindowServer.h"
#include "platform/Workspace.h"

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
