#pragma once

#include "macos/services/Event.h"
#include "platform/Identifiers.h"
#include "platform/Point.h"

namespace velomar {

// The cursor and the user's current input state.
// Thread safety: main thread.
class InputState {
public:
    virtual ~InputState() = default;

    virtual DisplayID mainDisplayID() const = 0;
    // Hides nest: the cursor shows again after as many shows as hides.
    virtual void hideCursor(DisplayID display) = 0;
    virtual void showCursor(DisplayID display) = 0;
    // Moves the cursor without generating events. (The current location is read
    // through `Events::createEvent`.)
    virtual void warpCursor(Point location) = 0;

    // Bit i set while mouse button i is held.
    virtual unsigned pressedMouseButtons() const = 0;
    virtual EventFlags modifierFlags() const = 0;
};

}  // namespace velomar
