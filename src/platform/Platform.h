#pragma once

#include "platform/Accessibility.h"
#include "platform/CodeSigning.h"
#include "platform/Dispatch.h"
#include "platform/Events.h"
#include "platform/InputState.h"
#include "platform/LoginItemService.h"
#include "platform/ProcessEnvironment.h"
#include "platform/Random.h"
#include "platform/Screens.h"
#include "platform/StatusBar.h"
#include "platform/WindowServer.h"
#include "platform/Workspace.h"

namespace velomar {

// Every platform service the system uses, built once by the entry point (or a test)
// and handed to constructors. The referenced services outlive everything built
// from them.
struct Platform {
    Dispatch& dispatch;
    Accessibility& accessibility;
    WindowServer& windowServer;
    Events& events;
    InputState& input;
    Screens& screens;
    StatusBar& statusBar;
    Workspace& workspace;
    LoginItemService& loginItems;
    CodeSigning& codeSigning;
    ProcessEnvironment& process;
    Random& random;
};

}  // namespace velomar
