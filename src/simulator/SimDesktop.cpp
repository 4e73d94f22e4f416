/*
 * Builds a simulated desktop around one shared SimWorldState and opens it from two sides:
 * platform() hands out the services a client calls, while the remaining methods let the desktop's
 * owner inspect and change the same world. Access to the world's data goes through with(), and
 * queries return copies, so no pointer into the state gets out. Callers name a status item by pid
 * and index, which is resolved to the item on each call. Work that reaches beyond the state, such
 * as posting a click's action or notifying screen observers, is done after with() has returned.
 */
#include "simulator/SimDesktop.h"

#include "platform/SeededRandom.h"
#include "simulator/SimAccessibility.h"
#include "simulator/SimCodeSigning.h"
#include "simulator/SimElement.h"
#include "simulator/SimEvents.h"
#include "simulator/SimInput.h"
#include "simulator/SimLoginItems.h"
#include "simulator/SimProcess.h"
#include "simulator/SimRunningApplication.h"
#include "simulator/SimScreens.h"
#include "simulator/SimStatusBar.h"
#include "simulator/SimWindowServer.h"
#include "simulator/SimWorkspace.h"
#include "simulator/SimWorldState.h"

#include <stdexcept>
#include <utility>

namespace velomar::sim {

namespace {

// Of the icon only the name comes from the setup; without one the object has no icon at all.
// `setup` is read here, so callers must not have moved from it yet.
std::shared_ptr<SimRunningApplication> makeObject(const std::shared_ptr<SimWorldState>& world,
                                                  const ApplicationSetup& setup) {
    std::optional<Image> icon;
    if (setup.icon) icon = Image{*setup.icon, Size{}, false, {}, nullptr};
    return std::make_shared<SimRunningApplication>(world, setup.pid, setup.bundleIdentifier,
                                                   setup.name, icon);
}

// Gives null for an unknown pid and for an index below zero or past the end. It searches with
// findApp, which also finds applications that have quit, so callers that need a running one must
// check that themselves. The pointer leads into the item list and must not be kept beyond the
// surrounding with().
ItemState* itemAt(SimWorldData& d, ProcessID pid, int index) {
    auto* app = d.findApp(pid);
    if (app == nullptr || index < 0 || static_cast<std::size_t>(index) >= app->items.size()) {
        return nullptr;
    }
    return &app->items[static_cast<std::size_t>(index)];
}

}  // namespace

// Uses a generator of its own with the fixed seed 0, so runs that make the same calls draw the
// same numbers.
SimDesktop::SimDesktop(Scenario scenario, SimClock& clock, Dispatch& dispatch)
    : SimDesktop(std::move(scenario), clock, dispatch, std::make_unique<SeededRandom>(0), nullptr) {
}

// The generator stays the caller's and is kept by reference, so it must outlive the desktop.
SimDesktop::SimDesktop(Scenario scenario, SimClock& clock, Dispatch& dispatch, Random& random)
    : SimDesktop(std::move(scenario), clock, dispatch, nullptr, &random) {}

// The public constructors pass exactly one of `ownRandom` and `random`. random_ may refer to what
// ownRandom_ holds, so ownRandom_ has to be declared, and thus initialised, before it; the same
// goes for the clock and dispatch that state_ is built from.
SimDesktop::SimDesktop(Scenario scenario, SimClock& clock, Dispatch& dispatch,
                       std::unique_ptr<Random> ownRandom, Random* random)
    : clock_(clock),
      dispatch_(dispatch),
      ownRandom_(std::move(ownRandom)),
      random_(random != nullptr ? *random : *ownRandom_),
      state_(std::make_shared<SimWorldState>(std::move(scenario), clock, dispatch.main())) {
    // The application objects take a shared pointer to the world, so they can be made only once
    // state_ exists.
    state_->with([&](SimWorldData& d) {
        for (auto& app : d.apps) app.object = makeObject(state_, app.setup);
    });
    Scheduler& main = dispatch.main();
    accessibility_ = std::make_unique<SimAccessibility>(state_);
    windowServer_ = std::make_unique<SimWindowServer>(state_);
    events_ = std::make_unique<SimEvents>(state_, main);
    input_ = std::make_unique<SimInput>(state_);
    screens_ = std::make_unique<SimScreens>(state_, main);
    statusBar_ = std::make_unique<SimStatusBar>(state_);
    workspace_ = std::make_unique<SimWorkspace>(state_);
    loginItems_ = std::make_unique<SimLoginItems>(state_, main);
    codeSigning_ = std::make_unique<SimCodeSigning>(state_);
    process_ = std::make_unique<SimProcess>(state_);
}

// Defined here, where the service types are complete, as destroying their unique_ptrs requires.
SimDesktop::~SimDesktop() = default;

// The services belong to this desktop, so the result must not be used after the desktop is
// destroyed.
MacPlatform SimDesktop::platform() {
    return MacPlatform{{dispatch_, *statusBar_, *loginItems_, *codeSigning_, *process_, random_},
                       *accessibility_,
                       *windowServer_,
                       *events_,
                       *input_,
                       *screens_,
                       *workspace_};
}

// --- Change notifications ------------------------------------------------------------

DesktopSubscription SimDesktop::subscribe(std::function<void(DesktopChanges)> observer) {
    const auto& notifier = state_->notifier();
    // Registered ahead of the empty with() below, so that the observer is in place when the
    // wake-up is armed.
    const auto token = notifier->subscribe(std::move(observer));
    // Arms the wake-up for a timed change already waiting.
    state_->with([](SimWorldData&) {});
    return DesktopSubscription(notifier, token);
}

// --- Menu bar and windows ---------------------------------------------------------

std::vector<StatusWindowInfo> SimDesktop::statusWindows() const {
    return state_->with([](SimWorldData& d) {
        std::vector<StatusWindowInfo> result;
        // Windows in the menu bar come first, then the lifted ones, which are marked by the flag
        // passed to info().
        for (const auto& w : d.menuBar) result.push_back(d.info(w, false));
        for (const auto& [id, w] : d.lifted) result.push_back(d.info(w, true));
        return result;
    });
}

std::optional<StatusWindowInfo> SimDesktop::statusWindow(WindowID id) const {
    return state_->with([&](SimWorldData& d) -> std::optional<StatusWindowInfo> {
        const auto* w = d.window(id);
        if (w == nullptr) return std::nullopt;
        return d.info(*w, d.lifted.contains(id));
    });
}

std::optional<StatusWindowInfo> SimDesktop::statusWindowOf(ProcessID appPid, int itemIndex) const {
    return state_->with([&](SimWorldData& d) -> std::optional<StatusWindowInfo> {
        const auto* item = itemAt(d, appPid, itemIndex);
        if (item == nullptr) return std::nullopt;
        // An item may be listed without a window, so a valid index can still give no result.
        const auto* w = d.window(item->window);
        if (w == nullptr) return std::nullopt;
        return d.info(*w, d.lifted.contains(w->id));
    });
}

std::vector<StatusWindowInfo> SimDesktop::ownStatusWindows() const {
    return state_->with([](SimWorldData& d) {
        std::vector<StatusWindowInfo> result;
        // Own items without a window are skipped. A position in this result therefore need not
        // match the index clickOwnStatusItem takes, which counts all own items.
        for (const auto& [key, own] : d.ownItems) {
            if (const auto* w = d.window(own.window)) {
                result.push_back(d.info(*w, d.lifted.contains(w->id)));
            }
        }
        return result;
    });
}

// The outer optional tells whether the item exists, the function inside whether it has an action.
// An item without an action still counts as clicked and returns true; only an index past the end
// returns false.
bool SimDesktop::clickOwnStatusItem(std::size_t index) {
    auto action = state_->with([&](SimWorldData& d) -> std::optional<std::function<void()>> {
        if (index >= d.ownItems.size()) return std::nullopt;
        auto it = std::next(d.ownItems.begin(), static_cast<std::ptrdiff_t>(index));
        return it->second.action;
    });
    if (!action) return false;
    // Posted to the main scheduler rather than called here, so the action does not run inside
    // with() and may use the desktop itself.
    if (*action) dispatch_.main().post(std::move(*action));
    return true;
}

std::vector<StatusWindowContent> SimDesktop::statusWindowContents() const {
    return state_->with([](SimWorldData& d) {
        auto content = [&](const StatusWindowState& w, bool isLifted) {
            StatusWindowContent c;
            c.window = d.info(w, isLifted);
            // Own windows take their texts from ownItems, others from the application's setup. If
            // the item behind a window is not found, its texts stay empty and the window is
            // reported all the same.
            if (w.own) {
                c.application = "Velomar";
                if (auto it = d.ownItems.find(w.itemKey); it != d.ownItems.end()) {
                    c.title = it->second.title;
                    if (it->second.image) c.icon = it->second.image->name;
                    c.toolTip = it->second.toolTip;
                    c.accessibilityLabel = it->second.accessibilityLabel;
                }
                return c;
            }
            AppState* app = nullptr;
            if (const auto* item = d.findItem(w.itemKey, &app)) {
                c.title = SimWorldData::shownText(item->setup.title);
                // The item's own icon wins; the application's icon stands in when the item has
                // none.
                c.icon = item->setup.icon ? item->setup.icon : app->setup.icon;
                c.application = SimWorldData::applicationName(app->setup);
                c.toolTip = SimWorldData::shownText(item->setup.help);
                c.accessibilityLabel = SimWorldData::shownText(item->setup.description);
            }
            return c;
        };
        std::vector<StatusWindowContent> result;
        result.reserve(d.menuBar.size() + d.lifted.size());
        for (const auto& w : d.menuBar) result.push_back(content(w, false));
        for (const auto& [id, w] : d.lifted) result.push_back(content(w, true));
        return result;
    });
}

// --- Status item menus ------------------------------------------------------------

std::optional<OpenMenu> SimDesktop::openMenu() const {
    return state_->with([](SimWorldData& d) -> std::optional<OpenMenu> {
        if (!d.openMenu) return std::nullopt;
        AppState* app = nullptr;
        // The world remembers the open menu by item key, so the item is looked up again here; one
        // that is gone counts as no open menu.
        const auto* item = d.findItem(*d.openMenu, &app);
        if (item == nullptr) return std::nullopt;
        return OpenMenu{app->setup.pid, d.itemIndex(item->key), item->window,
                        d.menuEntries(*app, *item)};
    });
}

bool SimDesktop::openMenuOf(ProcessID appPid, int itemIndex) {
    return state_->with([&](SimWorldData& d) {
        const auto* item = itemAt(d, appPid, itemIndex);
        // A hanging application answers no click, as it answers no Accessibility request.
        const auto* app = d.runningApp(appPid);
        // The order matters: item->key is read only once the item is known to exist. The running
        // check is separate because itemAt also finds items of applications that have quit.
        return item != nullptr && app != nullptr && !app->setup.hangs && d.openMenuOf(item->key);
    });
}

void SimDesktop::closeMenu() {
    state_->with([](SimWorldData& d) { d.closeMenu(); });
}

// --- The person at the desktop ----------------------------------------------------

namespace {

// The process drawing the topmost status window under `location`, if any.
std::optional<ProcessID> pressTarget(SimWorldData& d, Point location, WindowID& window) {
    // Only windows in the menu bar can be hit; lifted ones are not searched. The right and bottom
    // edges lie outside: a frame from x 100 to 124 takes 100 but not 124, so of two adjoining
    // windows only one matches. `window` is left untouched when nothing is hit, which is why the
    // caller presets it.
    for (const auto& w : d.menuBar) {
        const Rect& f = w.frame;
        if (location.x >= f.minX() && location.x < f.maxX() && location.y >= f.minY() &&
            location.y < f.maxY()) {
            window = w.id;
            return d.windowOwner(w);
        }
    }
    return std::nullopt;
}

// The target is remembered as a pid from the press on, so the process may have quit by the time of
// a drag or release; the event is then dropped. The own process is not among the applications and
// skips that lookup.
void deliverUserEvent(SimWorldData& d, ProcessID pid, const Event& event) {
    if (pid != d.scenario.self.pid) {
        const auto* app = d.runningApp(pid);
        if (app == nullptr) return;
    }
    d.receive(pid, event, d.latest);
}

}  // namespace

// Cursor, button and modifiers are recorded even when the press hits no window. The process hit is
// kept as userPressTarget, and the drag and release that follow go by it.
void SimDesktop::userMouseDown(Point location, EventFlags flags) {
    state_->with([&](SimWorldData& d) {
        d.cursor = location;
        d.heldButtons |= 1u << static_cast<unsigned>(MouseButton::left);
        d.modifierFlags = flags;
        WindowID window = nullWindowID;
        d.userPressTarget = pressTarget(d, location, window);
        if (!d.userPressTarget) return;
        Event event(EventType::leftMouseDown, location);
        event.setFlags(flags);
        event.setIntegerValueField(EventField::mouseEventWindowUnderMousePointer, window);
        deliverUserEvent(d, *d.userPressTarget, event);
    });
}

// The event goes to the process that took the press, even when the pointer has left its window.
// After a press on empty space only the cursor moves.
void SimDesktop::userMouseDragged(Point location) {
    state_->with([&](SimWorldData& d) {
        d.cursor = location;
        if (!d.userPressTarget) return;
        Event event(EventType::leftMouseDragged, location);
        event.setFlags(d.modifierFlags);
        deliverUserEvent(d, *d.userPressTarget, event);
    });
}

void SimDesktop::userMouseUp(Point location) {
    state_->with([&](SimWorldData& d) {
        d.cursor = location;
        d.heldButtons &= ~(1u << static_cast<unsigned>(MouseButton::left));
        // Takes the modifiers for this last event and clears them in one step, so that they do not
        // carry over into the next press.
        const EventFlags flags = std::exchange(d.modifierFlags, 0);
        // Cleared whether or not the release can be delivered, which ends the gesture; later drags
        // without a new press reach nobody.
        const auto target = std::exchange(d.userPressTarget, std::nullopt);
        if (!target) return;
        Event event(EventType::leftMouseUp, location);
        event.setFlags(flags);
        deliverUserEvent(d, *target, event);
    });
}

double SimDesktop::menuBarHeight() const {
    return state_->with([](SimWorldData& d) { return d.menuBarHeight(); });
}

std::optional<Rect> SimDesktop::accessibilityFrame(ProcessID appPid, int itemIndex) const {
    return state_->with([&](SimWorldData& d) -> std::optional<Rect> {
        const auto* item = itemAt(d, appPid, itemIndex);
        if (item == nullptr) return std::nullopt;
        // findApp cannot give null here: itemAt has just found the item through the same lookup,
        // within the same with().
        return d.accessibilityFrame(*d.findApp(appPid), *item);
    });
}

// --- Applications -------------------------------------------------------------------

void SimDesktop::launch(ApplicationSetup setup) {
    // Made before the setup is moved from below, as it copies the pid, identifier, name and icon
    // out of it.
    auto object = makeObject(state_, setup);
    state_->with([&](SimWorldData& d) {
        // Both checks come before anything in the world is changed, so a refused launch adds
        // neither windows nor an application. The pid of an application that has quit may be used
        // again, which relaunch() relies on.
        if (setup.pid == d.scenario.self.pid) {
            throw std::invalid_argument("launch: pid is this process's own");
        }
        if (const auto* old = d.findApp(setup.pid); old != nullptr && old->running) {
            throw std::invalid_argument("launch: pid already running");
        }
        AppState app;
        app.setup = std::move(setup);
        app.object = std::move(object);
        // A launch time counts from now, not from the desktop's start.
        if (app.setup.quitsAt) *app.setup.quitsAt += d.latest - d.start;
        app.items.reserve(app.setup.statusItems.size());
        for (auto& itemSetup : app.setup.statusItems) {
            ItemState item;
            // Keys come from a counter that moves on with each new item, so an element left over
            // from a removed item does not match a newer one.
            item.key = d.nextKey++;
            item.setup = std::move(itemSetup);
            // The width is read from item.setup because itemSetup has been moved from by now.
            item.window = d.addWindowAtLeftEnd(app.setup.pid, item.key, false, item.setup.width);
            app.items.push_back(std::move(item));
        }
        // From here on the items hold their own setups. relaunch() copies app.setup and appends
        // one setup for each item, so with the moved-from entries left in place, an application
        // with two items would come back with four.
        app.setup.statusItems.clear();
        d.addApp(std::move(app));
    });
}

std::vector<ApplicationInfo> SimDesktop::applications() const {
    return state_->with([](SimWorldData& d) {
        std::vector<ApplicationInfo> result;
        result.reserve(d.apps.size());
        // Applications that have quit are listed too, with their running flag false.
        for (const auto& app : d.apps) {
            const auto& s = app.setup;
            result.push_back({s.pid, SimWorldData::applicationName(s), app.running, s.hangs,
                              s.ignoresEvents, s.refusesDrag});
        }
        return result;
    });
}

// Works in two steps, since launch() enters the world itself: the setup is copied under with() and
// launched after it. An unknown pid or one still running gives false and changes nothing.
bool SimDesktop::relaunch(ProcessID pid) {
    auto setup = state_->with([&](SimWorldData& d) -> std::optional<ApplicationSetup> {
        const auto* app = d.findApp(pid);
        if (app == nullptr || app->running) return std::nullopt;
        ApplicationSetup again = app->setup;
        again.quitsAt.reset();  // it quit once already
        // Taken from the items as they are now, so attributes and widths changed since the launch
        // carry over, as do the fault settings in app->setup.
        for (const auto& item : app->items) again.statusItems.push_back(item.setup);
        return again;
    });
    if (!setup) return false;
    launch(std::move(*setup));
    return true;
}

void SimDesktop::quit(ProcessID pid) {
    state_->with([&](SimWorldData& d) {
        // An unknown pid or an application that has already quit is ignored.
        if (auto* app = d.runningApp(pid)) d.quitApp(*app);
    });
}

bool SimDesktop::isRunning(ProcessID pid) const {
    return state_->with([&](SimWorldData& d) {
        // The own process always counts as running, though it has no entry among the applications.
        return pid == d.scenario.self.pid || d.runningApp(pid) != nullptr;
    });
}

int SimDesktop::addStatusItem(ProcessID pid, StatusItemSetup setup) {
    return state_->with([&](SimWorldData& d) {
        // Unlike most item methods, which ignore a bad pid, this one throws, and an application
        // that has quit is refused as well. The check comes before a key or a window is taken.
        auto* app = d.runningApp(pid);
        if (app == nullptr) throw std::invalid_argument("addStatusItem: no running application");
        ItemState item;
        item.key = d.nextKey++;
        item.setup = std::move(setup);
        item.window = d.addWindowAtLeftEnd(pid, item.key, false, item.setup.width);
        return d.addItem(*app, std::move(item));
    });
}

void SimDesktop::removeStatusItem(ProcessID pid, int itemIndex) {
    state_->with([&](SimWorldData& d) {
        if (itemAt(d, pid, itemIndex) == nullptr) return;
        // itemAt has shown that the application exists and that the index is in range and not
        // negative, so the lookup and the cast hold.
        d.removeItem(*d.findApp(pid), static_cast<std::size_t>(itemIndex));
    });
}

void SimDesktop::setStatusItemAttribute(ProcessID pid, int itemIndex, std::string_view attribute,
                                        std::optional<Value> value) {
    state_->with([&](SimWorldData& d) {
        auto* item = itemAt(d, pid, itemIndex);
        // Comes before the attribute name is checked, so an unknown name throws only when the item
        // exists.
        if (item == nullptr) return;
        StatusItemSetup::Attribute* target = nullptr;
        if (attribute == ax::role) target = &item->setup.role;
        if (attribute == ax::title) target = &item->setup.title;
        if (attribute == ax::description) target = &item->setup.description;
        if (attribute == ax::help) target = &item->setup.help;
        if (attribute == ax::identifier) target = &item->setup.identifier;
        // Position and size end up here too; they are not stored as plain attributes and cannot be
        // set this way.
        if (target == nullptr)
            throw std::invalid_argument("setStatusItemAttribute: unknown attribute");
        *target = {std::move(value), false};
        // Reported as a change of windows because statusWindowContents() shows several of these
        // texts. An empty `value` is stored with nullValue false, so Accessibility then answers
        // success without a value, not noValue.
        d.changed(desktop_change::windows);
    });
}

void SimDesktop::setStatusItemWidth(ProcessID pid, int itemIndex, double width) {
    state_->with([&](SimWorldData& d) {
        auto* item = itemAt(d, pid, itemIndex);
        if (item == nullptr) return;
        // Kept in the setup as well as applied to the window, so that a later relaunch starts with
        // the new width.
        item->setup.width = width;
        d.setWindowWidth(item->window, width);
    });
}

void SimDesktop::setApplicationFaults(ProcessID pid, bool hangs, bool ignoresEvents,
                                      bool refusesDrag) {
    state_->with([&](SimWorldData& d) {
        // findApp also accepts an application that has quit; its new faults then apply once it is
        // relaunched.
        if (auto* app = d.findApp(pid)) {
            app->setup.hangs = hangs;
            app->setup.ignoresEvents = ignoresEvents;
            app->setup.refusesDrag = refusesDrag;
            d.changed(desktop_change::applications);
        }
    });
}

// --- Screens ------------------------------------------------------------------------

std::vector<Screen> SimDesktop::screens() const {
    return state_->with([](SimWorldData& d) { return d.scenario.screens; });
}

// The new screens are in place and the windows laid out again before with() returns, so observers
// notified after it find a consistent desktop.
void SimDesktop::setScreens(std::vector<Screen> screens) {
    state_->with([&](SimWorldData& d) {
        d.changed(desktop_change::screens);
        d.scenario.screens = std::move(screens);
        d.relayout();
    });
    screens_->notify();
}

void SimDesktop::addScreen(Screen screen) {
    state_->with([&](SimWorldData& d) {
        d.changed(desktop_change::screens);
        d.scenario.screens.push_back(screen);
        d.relayout();
    });
    screens_->notify();
}

void SimDesktop::removeScreen(std::size_t index) {
    // The result carries out of the lock whether a screen was removed; an index past the end
    // changes nothing and notifies nobody.
    const bool removed = state_->with([&](SimWorldData& d) {
        if (index >= d.scenario.screens.size()) return false;
        d.scenario.screens.erase(d.scenario.screens.begin() + static_cast<std::ptrdiff_t>(index));
        d.changed(desktop_change::screens);
        d.relayout();
        return true;
    });
    if (removed) screens_->notify();
}

// --- Trust, input, cursor ------------------------------------------------------------

void SimDesktop::setTrusted(bool trusted) {
    state_->with([&](SimWorldData& d) {
        // Setting the value already in force reports no change, so observers hear only of real
        // switches.
        if (d.scenario.self.trusted == trusted) return;
        d.scenario.self.trusted = trusted;
        d.changed(desktop_change::trust);
    });
}

bool SimDesktop::trusted() const {
    return state_->with([](SimWorldData& d) { return d.scenario.self.trusted; });
}

Point SimDesktop::cursorLocation() const {
    return state_->with([](SimWorldData& d) { return d.cursor; });
}

int SimDesktop::cursorHideCount() const {
    return state_->with([](SimWorldData& d) { return d.cursorHides; });
}

std::vector<Point> SimDesktop::warps() const {
    return state_->with([](SimWorldData& d) { return d.warps; });
}

void SimDesktop::setMouseButtonHeld(MouseButton button, bool held) {
    const auto bit = static_cast<unsigned>(button);
    state_->with([&](SimWorldData& d) {
        // Drops a release still pending from holdMouseButtonUntil, which would otherwise let go of
        // a button pressed anew here.
        d.buttonReleases.erase(bit);
        if (held) {
            // Each button has one bit, at the place given by its number: number 2 has the mask 4.
            // Other held buttons keep theirs.
            d.heldButtons |= 1u << bit;
        } else {
            d.heldButtons &= ~(1u << bit);
        }
    });
}

void SimDesktop::holdMouseButtonUntil(MouseButton button, TimePoint until) {
    const auto bit = static_cast<unsigned>(button);
    state_->with([&](SimWorldData& d) {
        d.heldButtons |= 1u << bit;
        // Replaces an earlier time for the same button: held until 5 and then until 8, it is
        // released at 8. The entry must be stored before catchUp runs, which is what applies a
        // time already past.
        d.buttonReleases[bit] = until;
        d.scheduleChange(until);
        d.catchUp(d.latest);  // a time already past releases at once
    });
}

void SimDesktop::setModifierFlags(EventFlags flags) {
    state_->with([&](SimWorldData& d) { d.modifierFlags = flags; });
}

// --- Events -------------------------------------------------------------------------

std::vector<PostedEvent> SimDesktop::postedEvents() const {
    return state_->with([](SimWorldData& d) { return d.posted; });
}

std::vector<ReceivedEvent> SimDesktop::receivedEvents() const {
    return state_->with([](SimWorldData& d) { return d.received; });
}

std::size_t SimDesktop::liveTaps() const {
    // Read from a counter of live objects without entering the world, whereas enabledTaps() goes
    // through the world's own table of taps.
    return static_cast<std::size_t>(state_->counters()->taps.load());
}

std::size_t SimDesktop::enabledTaps() const {
    return state_->with([](SimWorldData& d) {
        std::size_t n = 0;
        // An invalidated tap does not count, even if its enabled flag is still set.
        for (const auto& [id, tap] : d.taps) n += tap.enabled && !tap.invalidated ? 1 : 0;
        return n;
    });
}

std::size_t SimDesktop::liveRunLoopSources() const {
    return static_cast<std::size_t>(state_->counters()->runLoopSources.load());
}

std::size_t SimDesktop::runLoopSourcesInRunLoop() const {
    return state_->with([](SimWorldData& d) {
        std::size_t n = 0;
        // Counts just the sources now in a run loop; liveRunLoopSources() takes its number from
        // the object counter instead.
        for (const auto& [id, source] : d.sources) n += source.inRunLoop ? 1 : 0;
        return n;
    });
}

std::size_t SimDesktop::liveEventSources() const {
    return static_cast<std::size_t>(state_->counters()->eventSources.load());
}

std::size_t SimDesktop::liveEvents() const {
    return static_cast<std::size_t>(state_->counters()->events.load());
}

void SimDesktop::setFaults(FaultSetup faults) {
    state_->with([&](SimWorldData& d) { d.scenario.faults = faults; });
}

FaultSetup SimDesktop::faults() const {
    return state_->with([](SimWorldData& d) { return d.scenario.faults; });
}

// --- Accessibility ------------------------------------------------------------------

std::vector<PressRecord> SimDesktop::presses() const {
    return state_->with([](SimWorldData& d) { return d.presses; });
}

float SimDesktop::messagingTimeout(const ElementRef& element) const {
    // The timeout lives in the element, so no access to the world is needed. A null element or one
    // of another implementation gives 0.
    const auto* e = dynamic_cast<const SimElement*>(element.get());
    return e == nullptr ? 0.0f : e->timeout();
}

ElementRef SimDesktop::statusItemElement(ProcessID pid, int itemIndex) const {
    return state_->with([&](SimWorldData& d) -> ElementRef {
        const auto* item = itemAt(d, pid, itemIndex);
        if (item == nullptr) return nullptr;
        // Gives the same cached element that a client gets among the children of the extras menu
        // bar, so the two can be compared by pointer.
        return SimAccessibility::itemElement(d, pid, item->key);
    });
}

// --- Workspace, login items, code signing, process ---------------------------------

std::vector<std::string> SimDesktop::openedURLs() const {
    return state_->with([](SimWorldData& d) { return d.openedURLs; });
}

int SimDesktop::loginItemsSettingsOpenCount() const {
    return state_->with([](SimWorldData& d) { return d.loginSettingsOpened; });
}

void SimDesktop::setLogin(LoginSetup login) {
    state_->with([&](SimWorldData& d) { d.scenario.login = std::move(login); });
}

LoginSetup SimDesktop::login() const {
    return state_->with([](SimWorldData& d) { return d.scenario.login; });
}

void SimDesktop::setCodeSigning(CodeSigningSetup codeSigning) {
    state_->with([&](SimWorldData& d) { d.scenario.codeSigning = std::move(codeSigning); });
}

void SimDesktop::setArguments(std::vector<std::string> arguments) {
    state_->with([&](SimWorldData& d) { d.scenario.self.arguments = std::move(arguments); });
}

void SimDesktop::setPreferredLanguages(std::vector<std::string> languages) {
    state_->with(
        [&](SimWorldData& d) { d.scenario.self.preferredLanguages = std::move(languages); });
}

void SimDesktop::setApplicationSupport(std::optional<std::string> path) {
    state_->with([&](SimWorldData& d) {
        d.scenario.self.applicationSupport = std::move(path);
        // Tells a path set to nothing apart from one that was never set; both leave
        // applicationSupport empty.
        d.scenario.self.applicationSupportGiven = true;
    });
}

std::vector<SuppressionSetting> SimDesktop::suppressionSettings() const {
    return state_->with([](SimWorldData& d) { return d.suppression; });
}

void SimDesktop::setOwnProcessIdentifier(ProcessID pid) {
    state_->with([&](SimWorldData& d) {
        // Stricter than launch(): the pid of an application that has quit is refused too, as its
        // entry is still found.
        if (d.findApp(pid) != nullptr) {
            throw std::invalid_argument("process id " + std::to_string(pid) +
                                        " belongs to an application of the desktop");
        }
        d.scenario.self.pid = pid;
        // Each window stores the pid of its process, so own windows must be given the new one,
        // both in the menu bar and among the lifted, or they would go on naming the old process.
        for (auto& window : d.menuBar) {
            if (window.own) window.appPid = pid;
        }
        for (auto& [id, window] : d.lifted) {
            if (window.own) window.appPid = pid;
        }
    });
}

}  // namespace velomar::sim
