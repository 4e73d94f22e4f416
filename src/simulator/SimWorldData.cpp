/*
 * Keeps the state of the simulated desktop and changes it in response to time and mouse events.
 * `apps`, their items and `menuBar` are vectors, with maps from id to position beside them, so
 * code that inserts or erases must bring the matching map up to date. A command-drag passed to
 * receive() moves a status window from `menuBar` to `lifted` and back. Timed effects wait until
 * catchUp() is called with a late enough time. Nothing here locks; callers reach the data through
 * SimWorldState.
 */
#include "simulator/SimWorldData.h"

#include <algorithm>

namespace velomar::sim {

namespace {
constexpr double defaultMenuBarHeight = 24;
}

// `cursor` is read from the member `scenario` because `s` has been moved from, which relies on
// `scenario` being declared before `cursor`.
SimWorldData::SimWorldData(Scenario s, TimePoint startTime)
    : scenario(std::move(s)), start(startTime), latest(startTime), cursor(scenario.cursor) {
    apps.reserve(scenario.applications.size());
    for (auto& setup : scenario.applications) {
        AppState app;
        app.setup = std::move(setup);
        app.items.reserve(app.setup.statusItems.size());
        for (auto& itemSetup : app.setup.statusItems) {
            ItemState item;
            // Keys are set before addApp(), which indexes the items by them.
            item.key = nextKey++;
            item.setup = std::move(itemSetup);
            app.items.push_back(std::move(item));
        }
        app.setup.statusItems.clear();  // the live list is `items`
        addApp(std::move(app));
    }
    scenario.applications.clear();
    // The scenario lists items from right to left: the first application's first
    // item sits at the right edge.
    for (auto& app : apps) {
        // Windows are handed out only after all applications are in, so one that was replaced by a
        // later entry with the same pid leaves no window behind.
        for (auto& item : app.items) {
            item.window = nextWindow++;
            menuBar.push_back({item.window, app.setup.pid, item.key, false, item.setup.width, {}});
        }
    }
    otherWindows.reserve(scenario.windows.size());
    for (auto& w : scenario.windows) otherWindows.emplace_back(nextWindow++, std::move(w));
    scenario.windows.clear();
    // Front to back means higher layers first; the scenario's order holds within a layer.
    std::stable_sort(otherWindows.begin(), otherWindows.end(),
                     [](const auto& a, const auto& b) { return a.second.layer > b.second.layer; });
    // Fills in the position map and the frames, which were left empty above.
    menuBarChanged();
}

void SimWorldData::catchUp(TimePoint now) {
    // Time never runs backwards: an earlier `now` leaves `latest` as it was.
    latest = std::max(latest, now);
    // Nearly every request finds nothing due: skip the walk over every application.
    if (latest < nextChange_) return;
    // Quits come before lifts: quitApp() discards pending lifts by the application or of its
    // windows, so the last loop cannot pick up an icon that has gone. It leaves the entry in
    // `apps`, which keeps this loop valid.
    for (auto& app : apps) {
        if (app.running && app.setup.quitsAt && start + *app.setup.quitsAt <= latest) quitApp(app);
    }
    for (auto it = buttonReleases.begin(); it != buttonReleases.end();) {
        if (it->second <= latest) {
            // The map's key is a bit number: releasing button 1 while 0 and 1 are held turns 0b11
            // into 0b01.
            heldButtons &= ~(1u << it->first);
            it = buttonReleases.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = pendingLifts.begin(); it != pendingLifts.end();) {
        if (it->second.at <= latest) {
            // Copied out because the erase below invalidates `it`. A binding named `lift` would
            // hide the member function called afterwards.
            const auto [pid, lift_] = *it;
            it = pendingLifts.erase(it);
            lift(pid, lift_.window, lift_.location);
        } else {
            ++it;
        }
    }
    // Worked out from scratch, because scheduleChange() can only move the time earlier and the
    // effects just applied are no longer due.
    nextChange_ = earliestChange();
}

// Whatever adds a timed effect must call this, or catchUp() returns early and misses it. A time
// left over from a cancelled effect merely costs one walk that finds nothing.
void SimWorldData::scheduleChange(TimePoint at) { nextChange_ = std::min(nextChange_, at); }

TimePoint SimWorldData::earliestChange() const {
    // With nothing scheduled this stays at the maximum, so catchUp() keeps returning early.
    TimePoint earliest = TimePoint::max();
    for (const auto& app : apps) {
        if (app.running && app.setup.quitsAt) {
            earliest = std::min(earliest, start + *app.setup.quitsAt);
        }
    }
    for (const auto& [bit, at] : buttonReleases) earliest = std::min(earliest, at);
    for (const auto& [pid, pending] : pendingLifts) earliest = std::min(earliest, pending.at);
    return earliest;
}

// Also finds applications that have quit; use runningApp() to leave those out. The pointer goes
// into the `apps` vector, so it must not be kept across addApp().
AppState* SimWorldData::findApp(ProcessID pid) {
    auto it = appAt_.find(pid);
    return it == appAt_.end() ? nullptr : &apps[it->second];
}

const AppState* SimWorldData::findApp(ProcessID pid) const {
    auto it = appAt_.find(pid);
    return it == appAt_.end() ? nullptr : &apps[it->second];
}

AppState* SimWorldData::runningApp(ProcessID pid) {
    auto* app = findApp(pid);
    return app != nullptr && app->running ? app : nullptr;
}

// `owner` is written only when the item is found. The application is not checked for null: a key
// in `itemAt_` must belong to an application in `appAt_`, which is why addApp() erases the keys of
// an entry it replaces.
ItemState* SimWorldData::findItem(std::uint64_t key, AppState** owner) {
    auto it = itemAt_.find(key);
    if (it == itemAt_.end()) return nullptr;
    AppState* app = findApp(it->second.pid);
    if (owner != nullptr) *owner = app;
    return &app->items[it->second.index];
}

int SimWorldData::itemIndex(std::uint64_t key) const {
    auto it = itemAt_.find(key);
    return it == itemAt_.end() ? -1 : static_cast<int>(it->second.index);
}

ProcessID SimWorldData::drawingPid(const AppState& app) const {
    return app.setup.hostPid.value_or(app.setup.pid);
}

AppState& SimWorldData::addApp(AppState app) {
    const ProcessID pid = app.setup.pid;
    if (auto it = appAt_.find(pid); it != appAt_.end()) {
        // A relaunch: the quit application's entry and its items go.
        for (const auto& item : apps[it->second].items) itemAt_.erase(item.key);
        apps.erase(apps.begin() + static_cast<std::ptrdiff_t>(it->second));
        indexApps();
    }
    // Must read `app` before it is moved into the vector below.
    if (app.running && app.setup.quitsAt) scheduleChange(start + *app.setup.quitsAt);
    changed(desktop_change::applications);
    apps.push_back(std::move(app));
    appAt_[pid] = apps.size() - 1;
    indexItems(apps.back());
    return apps.back();
}

int SimWorldData::addItem(AppState& app, ItemState item) {
    app.items.push_back(std::move(item));
    indexItems(app, app.items.size() - 1);
    return static_cast<int>(app.items.size()) - 1;
}

void SimWorldData::removeItem(AppState& app, std::size_t index) {
    const ItemState& item = app.items[index];
    // The window goes first: to close an open menu, removeWindow() finds the item by its key,
    // which must still be in `itemAt_`. `item` refers into the vector and is unusable after the
    // erase.
    removeWindow(item.window);
    itemAt_.erase(item.key);
    app.items.erase(app.items.begin() + static_cast<std::ptrdiff_t>(index));
    indexItems(app, index);  // the later ones moved up by one
}

void SimWorldData::indexItems(const AppState& app, std::size_t from) {
    // Positions before `from` are still right. Removing item 1 of four moves items 2 and 3 to 1
    // and 2, and only those two are written again.
    for (std::size_t i = from; i < app.items.size(); ++i) {
        itemAt_[app.items[i].key] = {app.setup.pid, i};
    }
}

void SimWorldData::indexApps() {
    appAt_.clear();
    appAt_.reserve(apps.size());
    for (std::size_t i = 0; i < apps.size(); ++i) appAt_[apps[i].setup.pid] = i;
}

WindowID SimWorldData::addWindowAtLeftEnd(ProcessID appPid, std::uint64_t itemKey, bool own,
                                          double width) {
    return addWindowLeftOf(nullWindowID, appPid, itemKey, own, width);
}

// If the neighbour is not in the menu bar, as with the null id or a lifted window, the new window
// goes to the left end. With A, B, C stored right to left, "left of B" gives A, B, new, C.
WindowID SimWorldData::addWindowLeftOf(WindowID neighbour, ProcessID appPid, std::uint64_t itemKey,
                                       bool own, double width) {
    const WindowID id = nextWindow++;
    auto at = menuBar.end();
    // `menuBar` runs right to left: "left of" is the next position.
    if (auto it = menuBarAt_.find(neighbour); it != menuBarAt_.end()) {
        at = menuBar.begin() + static_cast<std::ptrdiff_t>(it->second) + 1;
    }
    menuBar.insert(at, {id, appPid, itemKey, own, width, {}});
    menuBarChanged();
    return id;
}

void SimWorldData::removeWindow(WindowID id) {
    if (openMenu) {
        if (const auto* item = findItem(*openMenu); item != nullptr && item->window == id) {
            closeMenu();
        }
    }
    std::erase_if(menuBar, [id](const StatusWindowState& w) { return w.id == id; });
    lifted.erase(id);
    // An entry left here for a window no longer in `lifted` would make the next drag or drop throw
    // from at().
    std::erase_if(liftedBy, [id](const auto& entry) { return entry.second == id; });
    std::erase_if(pendingLifts, [id](const auto& entry) { return entry.second.window == id; });
    menuBarChanged();
}

void SimWorldData::setWindowWidth(WindowID id, double width) {
    if (auto it = menuBarAt_.find(id); it != menuBarAt_.end()) menuBar[it->second].width = width;
    // relayout() does not touch lifted windows, so the frame's width is set here as well. Its
    // origin stays put until the next drag centres it again.
    if (auto it = lifted.find(id); it != lifted.end()) {
        it->second.width = width;
        it->second.frame.size.width = width;
    }
    relayout();
}

double SimWorldData::primaryTop() const {
    return scenario.screens.empty() ? 0 : scenario.screens.front().frame.maxY();
}

double SimWorldData::menuBarHeight() const {
    // A top inset of 37 on the primary screen makes the bar 37 high; without an inset, or without
    // screens, the default applies.
    if (!scenario.screens.empty() && scenario.screens.front().safeAreaInsets.top > 0) {
        return scenario.screens.front().safeAreaInsets.top;
    }
    return defaultMenuBarHeight;
}

// Must follow every insertion into or removal from `menuBar`, since both shift positions. A change
// of width alone needs only relayout().
void SimWorldData::menuBarChanged() {
    menuBarAt_.clear();
    menuBarAt_.reserve(menuBar.size());
    for (std::size_t i = 0; i < menuBar.size(); ++i) menuBarAt_[menuBar[i].id] = i;
    relayout();
}

void SimWorldData::relayout() {
    // Right to left from the primary screen's right edge. The camera housing is not
    // skipped: whatever lands on it is simply covered, as on the real menu bar.
    changed(desktop_change::windows);
    // With a right edge of 1440 and widths 30 and 24, the windows start at 1410 and 1386. Nothing
    // stops a long row from running past the left edge.
    double x = scenario.screens.empty() ? 0 : scenario.screens.front().frame.maxX();
    const double height = menuBarHeight();
    for (auto& w : menuBar) {
        w.frame = Rect(x - w.width, 0, w.width, height);
        x -= w.width;
    }
}

// Finds a window in the bar or on the pointer. The result points into those containers, so it must
// not be used after the bar changes.
const StatusWindowState* SimWorldData::window(WindowID id) const {
    if (auto at = menuBarAt_.find(id); at != menuBarAt_.end()) return &menuBar[at->second];
    auto it = lifted.find(id);
    return it == lifted.end() ? nullptr : &it->second;
}

// The owner is the process that draws the window, so for a hosted application it is the host.
// receive() relies on this to decide who may pick an icon up.
ProcessID SimWorldData::windowOwner(const StatusWindowState& w) const {
    if (w.own) return scenario.self.pid;
    const auto* app = findApp(w.appPid);
    return app == nullptr ? w.appPid : drawingPid(*app);
}

StatusWindowInfo SimWorldData::info(const StatusWindowState& w, bool isLifted) const {
    StatusWindowInfo result;
    result.id = w.id;
    result.ownerPid = windowOwner(w);
    result.appPid = w.appPid;
    result.frame = w.frame;
    result.own = w.own;
    result.lifted = isLifted;
    if (!w.own) result.index = itemIndex(w.itemKey);
    return result;
}

std::optional<Rect> SimWorldData::accessibilityFrame(const AppState&, const ItemState& item) const {
    const auto* w = window(item.window);
    if (w == nullptr) return std::nullopt;
    const auto& s = item.setup;
    // The setup's offsets are added to the window's frame: x 1410 and width 30 with dx 2 and
    // dwidth -4 give x 1412 and width 26.
    return Rect(w->frame.origin.x + s.dx, w->frame.origin.y + s.dy, w->frame.size.width + s.dwidth,
                w->frame.size.height + s.dheight);
}

std::string SimWorldData::shownText(const StatusItemSetup::Attribute& attribute) {
    const auto* s = attribute.value ? attribute.value->string() : nullptr;
    // Text made up only of spaces counts as none, so menuEntries() moves on to its next choice;
    // other text keeps its spaces.
    if (s == nullptr || s->find_first_not_of(' ') == std::string::npos) return {};
    return *s;
}

std::string SimWorldData::applicationName(const ApplicationSetup& app) {
    return app.name.value_or(app.bundleIdentifier.value_or("process " + std::to_string(app.pid)));
}

std::vector<std::string> SimWorldData::menuEntries(const AppState& app,
                                                   const ItemState& item) const {
    // A menu given by the scenario is used as it is, even when empty. Otherwise an application
    // named "Demo" with a blank title and description gets "Demo" and "Quit Demo".
    if (item.setup.menu) return *item.setup.menu;
    const std::string name = applicationName(app.setup);
    std::string title = shownText(item.setup.title);
    if (title.empty()) title = shownText(item.setup.description);
    if (title.empty()) title = name;
    return {title, "Quit " + name};
}

bool SimWorldData::openMenuOf(std::uint64_t itemKey) {
    if (findItem(itemKey) == nullptr) return false;
    // Only one menu is open at a time, so another item's menu is replaced. Opening the same one
    // again succeeds without reporting a change.
    if (openMenu != itemKey) {
        openMenu = itemKey;
        changed(desktop_change::menus);
    }
    return true;
}

void SimWorldData::closeMenu() {
    if (!openMenu) return;
    openMenu.reset();
    changed(desktop_change::menus);
}

void SimWorldData::quitApp(AppState& app) {
    app.running = false;
    // A drag lives in the process that holds it: one that quits lets go of the icon it
    // carried, a hosted application's included, where the pointer left it.
    const ProcessID pid = app.setup.pid;
    pendingLifts.erase(pid);
    if (auto held = liftedBy.find(pid); held != liftedBy.end()) {
        // Copied because drop() erases the lifted entry. lift() and dragging centre the frame on
        // the pointer, so its middle stands for the pointer's position.
        const Rect frame = lifted.at(held->second).frame;
        drop(pid, {frame.midX(), frame.midY()});
    }
    changed(desktop_change::applications);
    // Runs after the drop, so if the carried icon was this application's own, it is back in the
    // bar and is removed here with the rest.
    for (auto& item : app.items) {
        if (item.window != nullWindowID) removeWindow(item.window);
        item.window = nullWindowID;
    }
    std::erase_if(otherWindows, [&](const auto& w) { return w.second.pid == app.setup.pid; });
}

void SimWorldData::receive(ProcessID pid, const Event& event, TimePoint now) {
    // Every event is recorded, including those that the checks below ignore.
    received.push_back({pid, event.type(), event.location(), event.flags(),
                        event.integerValueField(EventField::mouseEventWindowUnderMousePointer),
                        event.integerValueField(EventField::eventSourceUserData)});
    switch (event.type()) {
        case EventType::leftMouseDown: {
            if ((event.flags() & event_flag::command) == 0 || !stampedFor(pid, event)) return;
            // A process holds at most one icon, whether already lifted or still waiting for its
            // delay.
            if (liftedBy.contains(pid) || pendingLifts.contains(pid)) return;
            const auto target = static_cast<WindowID>(
                event.integerValueField(EventField::mouseEventWindowUnderMousePointer));
            auto at = menuBarAt_.find(target);
            const StatusWindowState* w = at == menuBarAt_.end() ? nullptr : &menuBar[at->second];
            // Only the process that draws the window can pick its icon up.
            if (w == nullptr || windowOwner(*w) != pid) return;
            Duration delay{};
            if (!w->own) {
                const auto* app = findApp(w->appPid);
                if (app == nullptr || app->setup.refusesDrag) return;
                delay = app->setup.pickUpDelay;
            }
            liftStamps[pid] = event.integerValueField(EventField::eventSourceUserData);
            if (delay > Duration::zero()) {
                // The lift happens in the first catchUp() at or after this time: a press at 1.0 s
                // with a 0.2 s delay lifts at 1.2 s or later, at the place of the press. Drags in
                // between move nothing.
                pendingLifts[pid] = {target, now + delay, event.location()};
                scheduleChange(now + delay);
            } else {
                lift(pid, target, event.location());
            }
            return;
        }
        case EventType::leftMouseDragged: {
            auto it = liftedBy.find(pid);
            if (it == liftedBy.end()) return;
            auto& w = lifted.at(it->second);
            // Centres the icon on the pointer: at (500, 12), a 30 by 24 window gets the origin
            // (485, 0).
            w.frame.origin = {event.location().x - w.width / 2,
                              event.location().y - w.frame.size.height / 2};
            changed(desktop_change::windows);
            return;
        }
        case EventType::leftMouseUp: {
            // A release before a slow application got hold of the icon drops nothing.
            pendingLifts.erase(pid);
            if (!liftedBy.contains(pid)) return;
            // A synthetic release must be stamped like the press, carry no flags, a stamp
            // of its own, and name a window there is (the drop's target or the icon
            // itself): a release the status bar cannot place leaves the icon on the
            // pointer. The user's own release drops it wherever the pointer is.
            const auto target = static_cast<WindowID>(
                event.integerValueField(EventField::mouseEventWindowUnderMousePointer));
            const std::int64_t stamp = event.integerValueField(EventField::eventSourceUserData);
            if (synthetic(event) && (event.flags() != 0 || !stampedFor(pid, event) ||
                                     stamp == liftStamps[pid] || window(target) == nullptr)) {
                // The icon and its stamp are kept, so a later release can still drop it.
                return;
            }
            liftStamps.erase(pid);
            drop(pid, event.location());
            return;
        }
        default:
            return;
    }
}

bool SimWorldData::synthetic(const Event& event) {
    return event.integerValueField(EventField::eventSourceUserData) != 0;
}

bool SimWorldData::stampedFor(ProcessID pid, const Event& event) const {
    const std::int64_t window =
        event.integerValueField(EventField::mouseEventWindowUnderMousePointer);
    // The user's own events come from the window server, which fills in field 91 alone.
    if (!synthetic(event)) return window != 0;
    // A synthetic event must name the same nonzero window in all three fields and target the
    // process receiving it; one differing field is enough to refuse it.
    return window != 0 &&
           event.integerValueField(
               EventField::mouseEventWindowUnderMousePointerThatCanHandleThisEvent) == window &&
           event.integerValueField(EventField::mouseEventWindowNumber) == window &&
           event.integerValueField(EventField::eventTargetUnixProcessID) == pid &&
           event.integerValueField(EventField::eventSourceUserData) != 0;
}

void SimWorldData::lift(ProcessID pid, WindowID id, Point location) {
    auto at = menuBarAt_.find(id);
    // A delayed lift may find that its window has left the bar in the meantime; then nothing
    // happens.
    if (at == menuBarAt_.end()) return;
    // A copy, because erasing from `menuBar` would leave a reference pointing at another window.
    StatusWindowState w = menuBar[at->second];
    menuBar.erase(menuBar.begin() + static_cast<std::ptrdiff_t>(at->second));
    // The icon follows the pointer; the others close the gap.
    w.frame =
        Rect(location.x - w.width / 2, location.y - menuBarHeight() / 2, w.width, menuBarHeight());
    lifted[id] = w;
    liftedBy[pid] = id;
    menuBarChanged();
}

// The process must be holding an icon, otherwise at() throws. Only the x coordinate picks the
// place, so a release far below the bar still puts the icon back.
void SimWorldData::drop(ProcessID pid, Point location) {
    const WindowID id = liftedBy.at(pid);
    liftedBy.erase(pid);
    StatusWindowState w = lifted.at(id);
    lifted.erase(id);
    // `menuBar` runs right to left, so "left of item i" is position i + 1.
    std::size_t position = menuBar.size();  // left of everything
    if (!menuBar.empty() && location.x >= menuBar.front().frame.maxX()) {
        position = 0;  // right of everything
    } else {
        for (std::size_t i = 0; i < menuBar.size(); ++i) {
            const Rect& f = menuBar[i].frame;
            if (location.x >= f.minX() && location.x < f.maxX()) {
                // Over a window from 1410 to 1440, x 1415 is left of the middle and inserts after
                // it in the vector, on its left; x 1430 inserts on its right.
                position = location.x < f.midX() ? i + 1 : i;
                break;
            }
        }
    }
    menuBar.insert(menuBar.begin() + static_cast<std::ptrdiff_t>(position), w);
    // Replaces the frame the icon had on the pointer with its place in the row.
    menuBarChanged();
}

}  // namespace velomar::sim
