#pragma once

#include "macos/services/Events.h"
#include "macos/services/Screens.h"
#include "platform/Image.h"
#include "simulator/DesktopChange.h"
#include "simulator/Scenario.h"
#include "simulator/SimRecords.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velomar::sim {

class SimElement;
class SimRunningApplication;

// Counters of live platform objects. Shared with the handles' deleters, so a
// handle released after the desktop is gone still counts down safely.
struct SimCounters {
    std::atomic<std::int64_t> taps{0};
    std::atomic<std::int64_t> runLoopSources{0};
    std::atomic<std::int64_t> eventSources{0};
    std::atomic<std::int64_t> events{0};
};

struct ItemState {
    std::uint64_t key = 0;  // stable across index changes; elements refer to it
    StatusItemSetup setup;
    WindowID window = nullWindowID;
};

struct AppState {
    ApplicationSetup setup;
    std::vector<ItemState> items;
    std::shared_ptr<SimRunningApplication> object;
    bool running = true;
};

// One of this process's own status items (the application's icon, the separator).
struct OwnItemState {
    std::uint64_t key = 0;
    WindowID window = nullWindowID;
    double length = 0;
    std::optional<Image> image;
    std::string title;
    bool enabled = true;
    std::string toolTip;
    std::string accessibilityLabel;
    std::function<void()> action;
};

// A status window in the menu bar's right-to-left order.
struct StatusWindowState {
    WindowID id = nullWindowID;
    ProcessID appPid = 0;
    std::uint64_t itemKey = 0;
    bool own = false;
    double width = 0;
    Rect frame;
};

struct TapState {
    bool forPid = false;
    ProcessID pid = 0;
    EventTapLocation location = EventTapLocation::session;
    EventTapOptions options = EventTapOptions::defaultTap;
    EventMask mask = 0;
    EventTapCallback callback = nullptr;
    void* userInfo = nullptr;
    bool enabled = true;  // a new tap is enabled, as on the platform
    bool invalidated = false;
};

struct SourceState {
    std::uint64_t tap = 0;
    bool inRunLoop = false;
};

struct PendingLift {
    WindowID window = nullWindowID;
    TimePoint at{};
    Point location;
};

// Everything the simulated desktop knows. Guarded by SimWorldState's mutex; the
// methods here assume it is held.
//
// Every request looks up applications, items and windows, so those lookups are kept
// in hash maps beside the lists. The maps follow the lists only if `apps`, the
// applications' `items` and `menuBar` change through the methods below, and timed
// changes (quits, button releases, slow pick-ups) are announced to `scheduleChange`.
struct SimWorldData {
    explicit SimWorldData(Scenario scenario, TimePoint start);

    Scenario scenario;  // screens, self, login, code signing, faults as they are now
    TimePoint start{};
    TimePoint latest{};
    std::vector<AppState> apps;  // scenario order, launched ones appended
    std::map<std::uint64_t, OwnItemState> ownItems;
    std::vector<StatusWindowState> menuBar;  // right to left, lifted windows excluded
    // Front to back: by layer, highest first. Windows are only ever taken out.
    std::vector<std::pair<WindowID, WindowSetup>> otherWindows;
    std::map<WindowID, StatusWindowState> lifted;
    std::map<ProcessID, WindowID> liftedBy;         // receiving process → lifted window
    std::map<ProcessID, std::int64_t> liftStamps;   // field 42 of the press that lifted it
    std::map<ProcessID, PendingLift> pendingLifts;  // receiving process → lift to come
    // Handed-out elements, one per status item and one per extras menu bar, so that
    // the same element compares equal across requests.
    std::unordered_map<std::uint64_t, std::shared_ptr<const SimElement>> itemElements;
    std::unordered_map<ProcessID, std::shared_ptr<const SimElement>> extrasBarElements;
    std::map<std::uint64_t, TapState> taps;  // by id, i.e. in creation order
    std::map<std::uint64_t, SourceState> sources;
    std::map<ObserverToken, std::function<void()>> screenObservers;
    std::uint64_t nextKey = 1;
    WindowID nextWindow = 100;

    // Input.
    Point cursor;
    int cursorHides = 0;
    std::vector<Point> warps;
    unsigned heldButtons = 0;
    std::map<unsigned, TimePoint> buttonReleases;  // button bit → release time
    EventFlags modifierFlags = 0;
    // The process a person's mouse press went to, until the release.
    std::optional<ProcessID> userPressTarget;

    // Logs.
    std::vector<PostedEvent> posted;
    std::vector<ReceivedEvent> received;
    std::vector<SuppressionSetting> suppression;
    std::vector<PressRecord> presses;
    std::vector<std::string> openedURLs;
    int loginSettingsOpened = 0;

    // The status item whose menu is open (its key), if any.
    std::optional<std::uint64_t> openMenu;
    // Whether this process has created a status item yet: only the first one, its
    // own icon, takes the place the system remembered for it.
    bool ownItemCreated = false;

    // What changed since the last announcement; SimWorldState takes it after each
    // access and tells the observers.
    DesktopChanges changes = 0;
    void changed(DesktopChanges what) { changes |= what; }

    // Applies everything due by `now` (quits, button releases, slow pick-ups).
    void catchUp(TimePoint now);
    // A timed change now waits for `at`; `catchUp` looks at the timed changes only
    // once the clock reaches the earliest time announced.
    void scheduleChange(TimePoint at);
    // The earliest time a timed change may be due (max: none).
    TimePoint nextChange() const { return nextChange_; }

    AppState* findApp(ProcessID pid);  // running or not
    const AppState* findApp(ProcessID pid) const;
    AppState* runningApp(ProcessID pid);
    ItemState* findItem(std::uint64_t key, AppState** app = nullptr);
    // An item's index among its application's items; -1 for an unknown key.
    int itemIndex(std::uint64_t key) const;
    // The process that draws an application's status windows.
    ProcessID drawingPid(const AppState& app) const;

    // Adds an application after the others, in place of a quit one with the same pid,
    // with the items it already holds (their windows are the caller's business).
    AppState& addApp(AppState app);
    // Appends an item to an application; answers its index.
    int addItem(AppState& app, ItemState item);
    // Removes an application's item and its window.
    void removeItem(AppState& app, std::size_t index);

    // Creates a window for an item and puts it at the left end.
    WindowID addWindowAtLeftEnd(ProcessID appPid, std::uint64_t itemKey, bool own, double width);
    // Creates a window for an item just left of another status window; at the left
    // end when that window is not in the menu bar.
    WindowID addWindowLeftOf(WindowID neighbour, ProcessID appPid, std::uint64_t itemKey, bool own,
                             double width);
    void removeWindow(WindowID id);
    void setWindowWidth(WindowID id, double width);
    // Lays the menu bar out again, after a change of its windows or of the screens.
    void relayout();
    double menuBarHeight() const;
    // Top edge of the primary screen (AppKit); 0 without screens.
    double primaryTop() const;

    const StatusWindowState* window(WindowID id) const;
    StatusWindowInfo info(const StatusWindowState& w, bool isLifted) const;
    ProcessID windowOwner(const StatusWindowState& w) const;
    std::optional<Rect> accessibilityFrame(const AppState& app, const ItemState& item) const;

    // A text attribute as the menu bar shows it: empty unless a string that is not blank.
    static std::string shownText(const StatusItemSetup::Attribute& attribute);
    // The name a person knows an application by: its name, else its bundle identifier.
    static std::string applicationName(const ApplicationSetup& app);
    // The entries of an item's menu: the scenario's, else its title and "Quit <name>".
    std::vector<std::string> menuEntries(const AppState& app, const ItemState& item) const;
    // Opens the menu of an item (closing any other); false for an unknown key.
    bool openMenuOf(std::uint64_t itemKey);
    void closeMenu();

    // Drag physics, for an event that reached process `pid`.
    void receive(ProcessID pid, const Event& event, TimePoint now);
    // A synthetic event carries a stamp in field 42; the user's own events do not.
    static bool synthetic(const Event& event);
    // Whether a mouse event to `pid` carries the stamps a status bar acts on: for a
    // synthetic event one window in fields 91, 92 and 51 and `pid` in field 40; for
    // the user's own, a window in field 91.
    bool stampedFor(ProcessID pid, const Event& event) const;
    void quitApp(AppState& app);

private:
    struct ItemPlace {
        ProcessID pid = 0;
        std::size_t index = 0;
    };

    void lift(ProcessID pid, WindowID window, Point location);
    void drop(ProcessID pid, Point location);
    void indexItems(const AppState& app, std::size_t from = 0);
    void indexApps();
    // `menuBar` changed order or membership.
    void menuBarChanged();
    TimePoint earliestChange() const;

    std::unordered_map<ProcessID, std::size_t> appAt_;     // pid → position in `apps`
    std::unordered_map<std::uint64_t, ItemPlace> itemAt_;  // item key → where it is
    std::unordered_map<WindowID, std::size_t> menuBarAt_;  // window → position in `menuBar`
    TimePoint nextChange_ = TimePoint::min();              // min: not yet worked out
};

}  // namespace velomar::sim
