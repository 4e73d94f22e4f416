#pragma once

#include "macos/hidden/HiddenSectionController.h"
#include "model/MenuModel.h"

#include <optional>
#include <string>

namespace velomar::soak {

// What a soak session drives: the user's entry points, as the views, the status item and
// the platform call them, and the parts the invariants look into.
class SoakSubject {
public:
    virtual ~SoakSubject() = default;

    // The status item's click: opens the panel (refresh, permission poll) or closes it.
    virtual void togglePanel() = 0;
    virtual bool panelShown() const = 0;
    // The user launches the running program again: the panel opens if it was closed.
    virtual void reopen() = 0;
    // The application comes to the front.
    virtual void becomeActive() = 0;
    // Whether a hide/show handed to the hidden section is still running.
    virtual bool moveInFlight() const = 0;
    // When the last hide/show ended, on the main scheduler's clock; absent before the first.
    virtual std::optional<TimePoint> lastMoveEnded() const = 0;

    virtual MenuModel& model() = 0;
    virtual HiddenSectionController& hiddenSection() = 0;
};

}  // namespace velomar::soak
