#pragma once

#include "macos/services/InputState.h"

#include <memory>

namespace velomar::sim {

class SimWorldState;

// The cursor and the user's held buttons and keys, as the tests set them.
class SimInput final : public InputState {
public:
    // The display id of the primary screen.
    static constexpr DisplayID mainDisplay = 1;

    explicit SimInput(std::shared_ptr<const SimWorldState> world);

    DisplayID mainDisplayID() const override { return mainDisplay; }
    void hideCursor(DisplayID display) override;
    void showCursor(DisplayID display) override;
    void warpCursor(Point location) override;
    unsigned pressedMouseButtons() const override;
    EventFlags modifierFlags() const override;

private:
    std::shared_ptr<const SimWorldState> world_;
};

}  // namespace velomar::sim
