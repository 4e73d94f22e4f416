/*
 * Launches the application delegate with a fake popover, passes session actions on to it and
 * counts hides and shows in progress. Launching comes first, then the model's callbacks are
 * wrapped so that the counting sits around the delegate's own work.
 */
#include "AppSubject.h"

#include "support/FakePopover.h"

#include <utility>

namespace velomar::soak {

AppSubject::AppSubject(MacPlatform& platform, VelomarStorage& storage) : menuBar_(platform, storage) {
    auto popover = std::make_unique<test::FakePopover>(log_);
    delegate_ = std::make_unique<AppDelegate>(platform, menuBar_, storage, application_,
                                              std::move(popover));
    application_.setDelegate(delegate_.get());
    delegate_->applicationDidFinishLaunching();
    countMoves(platform);
}

AppSubject::~AppSubject() {
    // Clears the application's raw pointer before the delegate it refers to is destroyed.
    application_.setDelegate(nullptr);
    delegate_.reset();
}

void AppSubject::countMoves(MacPlatform& platform) {
    MenuModel& model = *delegate_->model();
    Scheduler& main = platform.dispatch.main();
    // Moves the existing callback into its wrapper, so it must already be set and still runs.
    model.visibilityChangeStarting = [starting = std::move(model.visibilityChangeStarting),
                                      moves = movesInFlight_]() {
        std::optional<std::string> refusal = starting();
        // A refused move never starts, so counting it would leave the subject looking busy.
        if (!refusal) ++*moves;
        return refusal;
    };
    model.visibilityChangeFinished = [finished = std::move(model.visibilityChangeFinished),
                                      moves = movesInFlight_, ended = lastMoveEnded_, &main] {
        // Count and end time are updated first, so finished() already sees the move as over.
        --*moves;
        *ended = main.now();
        finished();
    };
}

void AppSubject::togglePanel() { delegate_->toggle(); }

void AppSubject::reopen() { application_.delegate->applicationShouldHandleReopen(false); }

void AppSubject::becomeActive() { application_.delegate->applicationDidBecomeActive(); }

bool AppSubject::panelShown() const { return delegate_->popover().isShown(); }

}  // namespace velomar::soak
