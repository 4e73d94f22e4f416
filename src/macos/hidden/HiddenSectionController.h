#pragma once

#include "macos/discovery/DiscoveredItem.h"
#include "macos/discovery/MenuBarWindow.h"
#include "macos/hidden/MoveRecord.h"
#include "macos/services/MacPlatform.h"
#include "macos/services/ScreenGeometry.h"
#include "macos/services/Screens.h"
#include "platform/StatusBar.h"
#include "platform/Task.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velomar {

class VelomarStorage;

// The hidden section: a separator status item of our own, so long that every status
// item left of it is pushed past the screens' left edge. Hiding an icon moves it left
// of the separator with a synthetic Command-drag; showing drags it back next to our
// own icon. Each move is confirmed from the window list and leaves a record of itself
// in the storage folder.
//
// Main thread only. Moves suspend on the main scheduler, so other main-thread work
// (screen changes, scan results) runs meanwhile; overlapping moves are refused, never
// queued. `platform` and `storage` must outlive the controller, and the controller
// must outlive every move it runs.
class HiddenSectionController {
public:
    static constexpr auto buttonPollInterval = std::chrono::milliseconds(30);
    static constexpr int buttonPolls = 10;
    static constexpr auto separatorLayoutDelay = std::chrono::milliseconds(120);
    static constexpr auto pickUpPollInterval = std::chrono::milliseconds(20);
    static constexpr int pickUpChecks = 25;
    static constexpr auto confirmationPollInterval = std::chrono::milliseconds(40);
    static constexpr int confirmationChecks = 30;

    // Registers for screen-parameter changes.
    HiddenSectionController(MacPlatform& platform, VelomarStorage& storage);
    // Stops observing; the separator stays in the status bar.
    ~HiddenSectionController();
    HiddenSectionController(const HiddenSectionController&) = delete;
    HiddenSectionController& operator=(const HiddenSectionController&) = delete;

    // The separator's length: twice the horizontal extent of all screens, at least
    // 10000 points. Computed afresh from the screens on each call.
    static double spacerWidth(Screens& screens);

    // The window-server window of one of our own status items, when exactly one
    // window of the list matches it.
    std::optional<MenuBarWindow> statusWindow(StatusItem& item);

    // Screens and camera housings in window-server coordinates, read afresh.
    ScreenGeometry screenGeometry();

    // Called with no arguments on the main thread after the screen arrangement
    // changed (after the separator's length was renewed).
    std::function<void()> onLayoutInvalidated;

    // Hides (`hidden`) or shows `item`, keeping `protecting` (our own status item)
    // visible. Absent on a confirmed move, else a Turkish message for the user. A
    // show that brought the icon into view but not next to our icon gets a second
    // attempt that drops it right at our icon's edge.
    Task<std::optional<std::string>> setHidden(bool hidden, DiscoveredItem item,
                                               StatusItemRef protecting);

    bool moving() const { return moving_; }
    const StatusItemRef& separator() const { return separator_; }

private:
    // Everything one attempt found out before it started posting events.
    struct Plan;

    Task<std::optional<std::string>> moveOnce(bool hidden, const DiscoveredItem& item,
                                              const StatusItemRef& protecting,
                                              bool reorderingVisible);
    // Steps after admission; `moving_` is set throughout.
    Task<std::optional<std::string>> attempt(bool hidden, const DiscoveredItem& item,
                                             const StatusItemRef& protecting,
                                             bool reorderingVisible);
    // Posts, watches and confirms; advances `record` as it goes.
    Task<std::optional<std::string>> perform(const Plan& plan, MoveRecord& record);
    Task<void> awaitPickUp(const Plan& plan);
    Task<bool> awaitConfirmation(const Plan& plan);
    bool confirmedNow(const Plan& plan);

    void createSeparator();
    void screenParametersChanged();
    void writeRecord(const MoveRecord& record, WindowID sourceID, const StatusItemRef& protecting);
    std::optional<MenuBarWindow> statusWindowOf(const StatusItemRef& item);

    MacPlatform& platform_;
    VelomarStorage& storage_;
    StatusItemRef separator_;
    std::optional<ObserverToken> observer_;
    bool moving_ = false;
    // Lets a screen-change callback that is already on its way tell that the
    // controller has gone.
    std::shared_ptr<HiddenSectionController*> self_;
};

}  // namespace velomar
