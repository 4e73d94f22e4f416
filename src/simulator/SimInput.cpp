/*
 * Cursor calls change the shared world data, and the button and modifier getters read it back. The
 * display argument is ignored, so hides are counted once for all displays.
 */
#include "simulator/SimInput.h"

#include "simulator/SimWorldState.h"

namespace velomar::sim {

SimInput::SimInput(std::shared_ptr<const SimWorldState> world) : world_(std::move(world)) {}

void SimInput::hideCursor(DisplayID) {
    world_->with([](SimWorldData& d) { ++d.cursorHides; });
}

void SimInput::showCursor(DisplayID) {
    // Shows beyond the hides do not bank up: the cursor is simply visible.
    world_->with([](SimWorldData& d) {
        if (d.cursorHides > 0) --d.cursorHides;
    });
}

void SimInput::warpCursor(Point location) {
    world_->with([&](SimWorldData& d) {
        d.cursor = location;
        // Each warp is appended, even one to the current position, so the list keeps call order
        // and repeats.
        d.warps.push_back(location);
    });
}

unsigned SimInput::pressedMouseButtons() const {
    return world_->with([](SimWorldData& d) { return d.heldButtons; });
}

EventFlags SimInput::modifierFlags() const {
    return world_->with([](SimWorldData& d) { return d.modifierFlags; });
}

}  // namespace velomar::sim
