#pragma once

#include "platform/CodeSigning.h"
#include "platform/Dispatch.h"
#include "platform/LoginItemService.h"
#include "platform/ProcessEnvironment.h"
#include "platform/Random.h"
#include "platform/StatusBar.h"

namespace velomar {

// What every backend gives the application, the model, the views and the settings,
// built once by the program (or a test) and handed to constructors. The referenced
// services outlive everything built from them.
struct Platform {
    Dispatch& dispatch;
    StatusBar& statusBar;
    LoginItemService& loginItems;
    CodeSigning& codeSigning;
    ProcessEnvironment& process;
    Random& random;
};

}  // namespace velomar
