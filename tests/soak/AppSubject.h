#pragma once

#include "SoakSubject.h"
#include "app/AppDelegate.h"
#include "macos/MacMenuBar.h"
#include "macos/services/MacPlatform.h"
#include "settings/VelomarStorage.h"
#include "support/EventLog.h"
#include "support/FakeApplication.h"

#include <memory>
#include <optional>

namespace velomar::soak {

// The whole application as the program wires it, without widgets: the application
// delegate, launched, with a popover that only knows whether it is shown. Sessions drive
// it through the delegate's own entry points (the status item's click, a second launch,
// activation); a hide or show from the panel goes from the model to the menu bar, the
// delegate closing the panel around it.
class AppSubject final : public SoakSubject {
public:
    AppSubject(MacPlatform& platform, VelomarStorage& storage);
    ~AppSubject() override;

    void togglePanel() override;
    void reopen() override;
    void becomeActive() override;
    bool panelShown() const override;
    bool moveInFlight() const override { return *movesInFlight_ > 0; }
    std::optional<TimePoint> lastMoveEnded() const override { return *lastMoveEnded_; }
    MenuModel& model() override { return *delegate_->model(); }
    HiddenSectionController& hiddenSection() override { return menuBar_.hiddenSection(); }
    // Our own square status item, the one every move keeps in view.
    const StatusItemRef& statusItem() const { return delegate_->statusItem(); }

private:
    // The delegate's part in every hide and show, counted: a move runs from its start
    // to the model's taking in the menu bar's answer.
    void countMoves(MacPlatform& platform);

    test::EventLog log_;
    test::FakeApplication application_{log_};
    MacMenuBar menuBar_;
    std::unique_ptr<AppDelegate> delegate_;
    // Shared with the counting closure, which the model may outlive the subject with.
    std::shared_ptr<int> movesInFlight_ = std::make_shared<int>(0);
    std::shared_ptr<std::optional<TimePoint>> lastMoveEnded_ =
        std::make_shared<std::optional<TimePoint>>();
};

}  // namespace velomar::soak
