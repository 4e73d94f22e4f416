#include "macos/hidden/HiddenCursor.h"

namespace velomar {

HiddenCursor::HiddenCursor(Events& events, InputState& input) : input_(input) {
    // The platform reads the cursor's place through a fresh event.
    if (EventRef here = events.createEvent(nullptr)) saved_ = here->location();
    input_.hideCursor(input_.mainDisplayID());
}

HiddenCursor::~HiddenCursor() {
    if (saved_) input_.warpCursor(*saved_);
    input_.showCursor(input_.mainDisplayID());
}

}  // namespace velomar
