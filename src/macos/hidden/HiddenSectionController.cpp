/*
 * Drags one status item's window across the separator with posted mouse events, and judges the
 * outcome by reading the window list again. A request passes from setHidden through moveOnce,
 * which admits one move at a time, to attempt, which gathers window positions into a Plan, and
 * perform, which posts the events and polls for the result. A present string is a failure message
 * at each of these steps, and an absent one means a confirmed move. The separator is created by
 * the first move that needs it and then reused. Positions are read again after suspensions,
 * because the menu bar can change while a move waits.
 */
#include "macos/hidden/HiddenSectionController.h"

#include "macos/hidden/HiddenCursor.h"
#include "macos/hidden/MoveEvents.h"
#include "macos/hidden/MoveMessages.h"
#include "macos/hidden/WindowEventDelivery.h"
#include "macos/rules/MacItemRules.h"
#include "settings/VelomarStorage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velomar {

namespace {

constexpr double minimumSpacerWidth = 10000;

// Gives the text as an owned, present result, which callers read as failure; success is
// std::nullopt.
std::optional<std::string> message(std::string_view text) { return std::string(text); }

bool finite(const Rect& frame) {
    return std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y) &&
           std::isfinite(frame.size.width) && std::isfinite(frame.size.height);
}

// Clears the moving flag however an attempt ends.
struct MovingReset {
    bool& flag;
    // Runs when the moveOnce coroutine leaves its scope, by co_return or by an exception. It
    // writes through a reference into the controller, which must therefore still exist.
    ~MovingReset() { flag = false; }
};

}  // namespace

// Lives in the frame of attempt, which awaits perform to the end, so the references passed to the
// helper coroutines stay valid across their suspensions.
struct HiddenSectionController::Plan {
    bool hidden = false;
    StatusItemRef protecting;
    // Process of the window being dragged, which may be a host process instead of the item's
    // owning application. Events are sent to it, and later window reads are checked against it.
    ProcessID pid = 0;
    WindowID sourceID = nullWindowID;
    Rect sourceFrame;
    // The separator's window, then our own icon's window, both as found before the press. Their
    // numbers and pids serve to find the same windows again during confirmation.
    MenuBarWindow boundary;
    MenuBarWindow main;
    std::vector<Rect> screens;
    Point dropPoint;
    WindowID targetID = nullWindowID;
};

HiddenSectionController::HiddenSectionController(MacPlatform& platform, VelomarStorage& storage)
    : platform_(platform),
      storage_(storage),
      self_(std::make_shared<HiddenSectionController*>(this)) {
    // Registered in the body, once self_ exists, and capturing only a weak pointer: a strong one
    // would keep self_ alive after the controller and defeat the check.
    observer_ = platform_.screens.addScreenParametersObserver(
        [weak = std::weak_ptr<HiddenSectionController*>(self_)] {
            if (auto self = weak.lock()) (*self)->screenParametersChanged();
        });
}

HiddenSectionController::~HiddenSectionController() {
    if (observer_) platform_.screens.removeObserver(*observer_);
}

double HiddenSectionController::spacerWidth(Screens& screens) {
    std::vector<Screen> all = screens.screens();
    double left = 0;
    double right = 0;
    if (!all.empty()) {
        // Starts from a real screen instead of zero, since screens may lie wholly at negative or
        // positive x. Screens spanning -2560 to 3440 give an extent of 6000 and a width of 12000.
        left = all.front().frame.minX();
        right = all.front().frame.maxX();
        for (const Screen& screen : all) {
            left = std::min(left, screen.frame.minX());
            right = std::max(right, screen.frame.maxX());
        }
    }
    // The minimum also covers an empty screen list. A single screen 1440 points wide doubles to
    // only 2880, so the result is 10000.
    return std::max((right - left) * 2, minimumSpacerWidth);
}

std::optional<MenuBarWindow> HiddenSectionController::statusWindow(StatusItem& item) {
    StatusBarButton* button = item.button();
    if (!button) return std::nullopt;
    std::optional<Rect> frame = button->windowFrame();
    if (!frame) return std::nullopt;
    std::vector<Screen> screens = platform_.screens.screens();
    if (screens.empty()) return std::nullopt;

    // The button's frame has its origin at the bottom left, while the window list counts y
    // downwards from the top. Mirroring about the first screen's top edge makes the two
    // comparable.
    Rect converted = frame->flipped(screens.front().frame.maxY());
    // Our item's window may be drawn by Control Center, so its processes are accepted as window
    // owners besides our own.
    std::set<ProcessID> hosts = MenuBarWindow::hostPIDs(platform_.workspace.runningApplications());
    return MenuBarWindow::match(converted, platform_.process.processIdentifier(), hosts,
                                MenuBarWindow::snapshot(platform_.windowServer));
}

// Accepts a null item, so callers can pass the separator before it exists and treat it like a
// window that was not found.
std::optional<MenuBarWindow> HiddenSectionController::statusWindowOf(const StatusItemRef& item) {
    if (!item) return std::nullopt;
    return statusWindow(*item);
}

ScreenGeometry HiddenSectionController::screenGeometry() {
    return ScreenGeometry::of(platform_.screens.screens());
}

void HiddenSectionController::createSeparator() {
    separator_ = platform_.statusBar.createStatusItem(spacerWidth(platform_.screens));
    if (!separator_) return;
    // An empty, disabled button: the separator must neither show nor do anything.
    if (StatusBarButton* button = separator_->button()) button->setImage(std::nullopt);
    if (StatusBarButton* button = separator_->button()) button->setTitle("");
    if (StatusBarButton* button = separator_->button()) button->setEnabled(false);
}

void HiddenSectionController::screenParametersChanged() {
    // No separator exists before the first move creates one; it then takes its width from the
    // screens of that moment.
    if (separator_) separator_->setLength(spacerWidth(platform_.screens));
    if (onLayoutInvalidated) onLayoutInvalidated();
}

// Takes the item and our icon by value so that the coroutine frame owns them; moveOnce and attempt
// hold only references to them while suspended.
Task<std::optional<std::string>> HiddenSectionController::setHidden(bool hidden,
                                                                    DiscoveredItem item,
                                                                    StatusItemRef protecting) {
    std::optional<std::string> result = co_await moveOnce(hidden, item, protecting, false);
    // Only a show whose press and drop were both delivered can end with showUnconfirmed, so
    // refusals and failed deliveries are never retried here.
    if (hidden || !result || *result != MoveMessages::showUnconfirmed) co_return result;

    // The icon came out into view but not next to our icon (the system put it
    // elsewhere among the visible items): drop it right at our icon's edge instead.
    if (item.windowID && item.windowOwnerPID) {
        std::optional<MenuBarWindow> window =
            MenuBarWindow::read(platform_.windowServer, *item.windowID);
        // The process must match as well as the number, so that a window number now used by
        // another process is not taken for the icon.
        if (window && window->pid == *item.windowOwnerPID) {
            ScreenGeometry geometry = screenGeometry();
            if (!MacItemRules::possiblyHidden(window->frame, geometry.screens, geometry.notches)) {
                // The first attempt has cleared moving_ by now, so this one goes through the same
                // admission checks. Its result replaces the first, and there is no third attempt.
                co_return co_await moveOnce(false, item, protecting, true);
            }
        }
    }
    co_return result;
}

Task<std::optional<std::string>> HiddenSectionController::moveOnce(bool hidden,
                                                                   const DiscoveredItem& item,
                                                                   const StatusItemRef& protecting,
                                                                   bool reorderingVisible) {
    // Tested and set with no suspension in between: the only guard against a second
    // move starting while this one waits.
    if (moving_ || !platform_.accessibility.isProcessTrusted() || !item.owner ||
        item.owner->isTerminated()) {
        co_return message(MoveMessages::cannotMoveNow);
    }
    moving_ = true;
    MovingReset reset{moving_};
    // Awaited here instead of returning the inner task, so that reset keeps the flag set until the
    // attempt has finished.
    co_return co_await attempt(hidden, item, protecting, reorderingVisible);
}

Task<std::optional<std::string>> HiddenSectionController::attempt(bool hidden,
                                                                  const DiscoveredItem& item,
                                                                  const StatusItemRef& protecting,
                                                                  bool reorderingVisible) {
    Scheduler& main = platform_.dispatch.main();

    // A held button would turn our synthetic press into part of the user's own drag.
    for (int poll = 0; poll < buttonPolls; ++poll) {
        // Waits up to 10 times 30 ms, about 300 ms, for the user to let go of the mouse.
        if (platform_.input.pressedMouseButtons() == 0) break;
        co_await sleepFor(main, buttonPollInterval);
    }
    // Buttons are read once more because they may have been released during the last sleep.
    // Modifier keys get no waiting time: one held now refuses the move.
    if (platform_.input.pressedMouseButtons() != 0 ||
        (platform_.input.modifierFlags() & event_flag::modifierKeys) != 0) {
        co_return message(MoveMessages::releaseInput);
    }

    if (!item.windowID || !item.windowOwnerPID) co_return message(MoveMessages::positionUnknown);
    // The item comes from an earlier scan, so its window is read afresh; it may have closed or its
    // number may belong to another process.
    std::optional<MenuBarWindow> source =
        MenuBarWindow::read(platform_.windowServer, *item.windowID);
    // A frame that is not a place (NaN or infinite bounds) is no window to move.
    if (!source || source->pid != *item.windowOwnerPID || !finite(source->frame)) {
        co_return message(MoveMessages::positionUnknown);
    }

    if (!separator_) {
        createSeparator();
        // Give the menu bar time to lay the new item out before we look for it.
        co_await sleepFor(main, separatorLayoutDelay);
    }
    if (!separator_) co_return message(MoveMessages::notOneMenuBar);

    std::optional<MenuBarWindow> boundary = statusWindowOf(separator_);
    std::optional<MenuBarWindow> mainWindow = statusWindowOf(protecting);
    // Written as what must hold, so that a NaN anywhere refuses rather than passes.
    const bool oneMenuBar =
        boundary && mainWindow && finite(boundary->frame) && finite(mainWindow->frame) &&
        mainWindow->frame.minX() >= boundary->frame.maxX() - MacItemRules::edgeOverlap &&
        std::abs(source->frame.midY() - boundary->frame.midY()) < MacItemRules::sameRowTolerance;
    if (!oneMenuBar) co_return message(MoveMessages::notOneMenuBar);

    ScreenGeometry geometry = screenGeometry();
    // A show uses our icon as its landmark and a hide must leave it visible, so neither goes ahead
    // when it may itself be out of view.
    if (MacItemRules::possiblyHidden(mainWindow->frame, geometry.screens, geometry.notches)) {
        co_return message(MoveMessages::noRoomForVelomar);
    }

    Plan plan;
    plan.hidden = hidden;
    plan.protecting = protecting;
    plan.pid = source->pid;
    plan.sourceID = source->id;
    plan.sourceFrame = source->frame;
    plan.boundary = *boundary;
    plan.main = *mainWindow;
    plan.screens = geometry.screens;
    if (hidden) {
        // The separator's left edge is far off to the left: with its right edge at x 1200 and a
        // width of 10000, the drop goes to x -8800.
        plan.dropPoint = {boundary->frame.minX(), boundary->frame.midY()};
        plan.targetID = boundary->id;
    } else if (reorderingVisible) {
        plan.dropPoint = {mainWindow->frame.minX(), mainWindow->frame.midY()};
        plan.targetID = mainWindow->id;
    } else {
        // A first show lets the rule choose the point from the icon's width; only the retry uses
        // our icon's exact left edge.
        plan.dropPoint = MacItemRules::restoreDropPoint(mainWindow->frame, source->frame.width());
        plan.targetID = mainWindow->id;
    }

    MoveRecord record(hidden, item.record.id, plan.sourceID, plan.targetID,
                      {source->frame, mainWindow->frame, boundary->frame}, reorderingVisible);
    std::optional<std::string> result = co_await perform(plan, record);
    // Written whether perform succeeded or failed, while moving_ is still set. Requests refused
    // before this point leave no record.
    writeRecord(record, plan.sourceID, protecting);
    co_return result;
}

Task<std::optional<std::string>> HiddenSectionController::perform(const Plan& plan,
                                                                  MoveRecord& record) {
    // Press beyond the lower right corner of the whole arrangement, outside every
    // screen, so that the press itself lands on nothing the user can see.
    double right = 0;
    double bottom = 0;
    if (!plan.screens.empty()) {
        right = plan.screens.front().maxX();
        bottom = plan.screens.front().maxY();
        for (const Rect& screen : plan.screens) {
            right = std::max(right, screen.maxX());
            bottom = std::max(bottom, screen.maxY());
        }
    }
    MoveEvents::Plan eventPlan;
    eventPlan.pid = plan.pid;
    // With one 1440 by 900 screen at the origin and a spacer width of 10000, the press goes to
    // (11440, 10900).
    eventPlan.pressPoint = {right + spacerWidth(platform_.screens),
                            bottom + spacerWidth(platform_.screens)};
    eventPlan.sourceWindow = plan.sourceID;
    eventPlan.dropPoint = plan.dropPoint;
    eventPlan.targetWindow = plan.targetID;
    eventPlan.cancelPoint = {plan.sourceFrame.midX(), plan.sourceFrame.midY()};

    // Press, drop and cancel are prepared together before anything is posted, so a failure here
    // needs no cancel and has not yet hidden the cursor.
    std::optional<MoveEvents> events =
        MoveEvents::create(platform_.events, platform_.random, eventPlan);
    if (!events) co_return message(MoveMessages::requestNotCreated);

    // Stays in scope until perform returns, so the cursor remains hidden through the confirmation
    // polling and comes back on every exit.
    HiddenCursor cursor(platform_.events, platform_.input);

    // A release at the icon's own place, should a delivery fail halfway, so the
    // icon is not left hanging on the pointer.
    auto postCancel = [&] {
        // The release goes out both ways, to the session and straight to the window's process.
        platform_.events.post(EventTapLocation::session, events->cancel());
        platform_.events.postToPid(plan.pid, events->cancel());
    };

    if (!co_await WindowEventDelivery::send(platform_, events->press(), plan.pid)) {
        postCancel();
        co_return message(MoveMessages::pressRefused);
    }
    record.advance(MoveRecord::Stage::mouseDownDelivered);
    // Only gives the icon time to follow the press. The drop is sent even if no movement was seen,
    // so the press is not left without a release.
    co_await awaitPickUp(plan);

    if (!co_await WindowEventDelivery::send(platform_, events->drop(), plan.pid)) {
        postCancel();
        co_return message(MoveMessages::releaseFailed);
    }
    record.advance(MoveRecord::Stage::mouseUpDelivered);

    if (co_await awaitConfirmation(plan)) {
        record.advance(MoveRecord::Stage::confirmed);
        co_return std::nullopt;
    }
    // setHidden compares against showUnconfirmed to decide on a second attempt, so this text also
    // steers control. No cancel is posted, as the release has already been delivered.
    co_return message(plan.hidden ? MoveMessages::hideUnconfirmed : MoveMessages::showUnconfirmed);
}

Task<void> HiddenSectionController::awaitPickUp(const Plan& plan) {
    Scheduler& main = platform_.dispatch.main();
    co_await sleepFor(main, pickUpPollInterval);
    for (int check = 1; check <= pickUpChecks; ++check) {
        std::optional<MenuBarWindow> window =
            MenuBarWindow::read(platform_.windowServer, plan.sourceID);
        // Any change of frame counts as picked up. The wait ends after 25 sleeps of 20 ms, about
        // 500 ms, without reporting which case occurred.
        if (window && window->pid == plan.pid && window->frame != plan.sourceFrame) co_return;
        if (check < pickUpChecks) co_await sleepFor(main, pickUpPollInterval);
    }
}

Task<bool> HiddenSectionController::awaitConfirmation(const Plan& plan) {
    Scheduler& main = platform_.dispatch.main();
    co_await sleepFor(main, confirmationPollInterval);
    // Allows 30 checks 40 ms apart, about 1.2 seconds, and stops at the first one that succeeds.
    for (int check = 1; check <= confirmationChecks; ++check) {
        if (confirmedNow(plan)) co_return true;
        if (check < confirmationChecks) co_await sleepFor(main, confirmationPollInterval);
    }
    co_return false;
}

bool HiddenSectionController::confirmedNow(const Plan& plan) {
    WindowServer& server = platform_.windowServer;
    std::optional<MenuBarWindow> icon = MenuBarWindow::read(server, plan.sourceID);
    if (!icon || icon->pid != plan.pid) return false;

    // Our own windows may have been renumbered by the status bar meanwhile; fall
    // back to finding them afresh.
    std::optional<MenuBarWindow> boundary = MenuBarWindow::read(server, plan.boundary.id);
    if (!boundary) boundary = statusWindowOf(separator_);
    // A separator window drawn by a different process than before is not accepted as the same
    // boundary.
    if (!boundary || boundary->pid != plan.boundary.pid) return false;

    std::optional<MenuBarWindow> mainWindow = MenuBarWindow::read(server, plan.main.id);
    if (!mainWindow) mainWindow = statusWindowOf(plan.protecting);
    std::optional<Rect> mainFrame;
    if (mainWindow && mainWindow->pid == plan.main.pid) mainFrame = mainWindow->frame;
    // A show is judged against our icon and cannot be confirmed without its frame; a hide can
    // still be judged from the separator alone.
    if (!plan.hidden && !mainFrame) return false;

    ScreenGeometry geometry = screenGeometry();
    return MacItemRules::moveConfirmed(icon->frame, boundary->frame, plan.hidden, geometry.screens,
                                       geometry.notches, mainFrame);
}

void HiddenSectionController::writeRecord(const MoveRecord& record, WindowID sourceID,
                                          const StatusItemRef& protecting) {
    std::chrono::system_clock::time_point checkedAt = platform_.process.currentDate();
    // A window that cannot be found leaves its field unset, so the record is written even when the
    // icon has quit meanwhile.
    MoveRecord::After after;
    if (auto window = MenuBarWindow::read(platform_.windowServer, sourceID)) {
        after.source = window->frame;
    }
    if (auto window = statusWindowOf(protecting)) after.main = window->frame;
    if (auto window = statusWindowOf(separator_)) after.boundary = window->frame;
    record.write(storage_.url(MoveRecord::fileName), checkedAt, after, platform_.random);
}

}  // namespace velomar
