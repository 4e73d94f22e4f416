#pragma once

#include "macos/services/Event.h"
#include "macos/services/Events.h"
#include "macos/services/MacPlatform.h"
#include "platform/Random.h"
#include "simulator/Scenario.h"
#include "simulator/SimClock.h"
#include "simulator/SimNotifier.h"
#include "simulator/SimRecords.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velomar::sim {

class SimWorldState;
class SimAccessibility;
class SimWindowServer;
class SimEvents;
class SimInput;
class SimScreens;
class SimStatusBar;
class SimWorkspace;
class SimLoginItems;
class SimCodeSigning;
class SimProcess;

// The simulated macOS desktop: one implementation of every platform interface over
// one shared, thread-safe model of the desktop, plus the controls a test (or the
// Linux desktop window) uses to change that desktop while the system runs.
//
// Thread safety: every method may be called from any thread. Tap callbacks, screen
// observers, change observers, login completions and status item actions run on the
// one main scheduler: that of the Dispatch given at construction, which platform()
// hands out.
class SimDesktop {
public:
    // The platform's Random is `random` (it must outlive the desktop) or, without it,
    // one of the desktop's own seeded with 0, so that runs repeat exactly.
    SimDesktop(Scenario scenario, SimClock& clock, Dispatch& dispatch);
    SimDesktop(Scenario scenario, SimClock& clock, Dispatch& dispatch, Random& random);
    ~SimDesktop();
    SimDesktop(const SimDesktop&) = delete;
    SimDesktop& operator=(const SimDesktop&) = delete;

    // The services, with the construction-time Dispatch.
    MacPlatform platform();

    // --- Change notifications --------------------------------------------------------
    // Calls `observer` on the main scheduler, after the desktop's lock is released,
    // with what changed: windows moved, items or applications came or went, a menu
    // opened or closed, trust changed, a URL was opened, the screens changed. Changes
    // up to one main-scheduler turn arrive as one call. While anyone is subscribed,
    // timed scenario changes (quits, releases, slow pick-ups) happen at their time
    // through a wake-up on the main scheduler, not at the next query.
    DesktopSubscription subscribe(std::function<void(DesktopChanges)> observer);

    // --- Menu bar and windows -----------------------------------------------------
    // Status windows from right to left (the lifted one, if any, last).
    std::vector<StatusWindowInfo> statusWindows() const;
    std::optional<StatusWindowInfo> statusWindow(WindowID id) const;
    // The window of an application's status item by its index in the application's list.
    std::optional<StatusWindowInfo> statusWindowOf(ProcessID appPid, int itemIndex) const;
    // The windows of this process's own status items, oldest first.
    std::vector<StatusWindowInfo> ownStatusWindows() const;
    // The user clicks one of this process's own status items (oldest first): its
    // button's action runs on the main scheduler. False when there is no such item.
    bool clickOwnStatusItem(std::size_t index);
    double menuBarHeight() const;
    // Every status window with what it shows, right to left (the lifted one last).
    std::vector<StatusWindowContent> statusWindowContents() const;

    // --- Status item menus ---------------------------------------------------------
    // The menu an Accessibility press or a click opened, until it is closed.
    std::optional<OpenMenu> openMenu() const;
    // The user clicks an application's status item: its menu opens. False when
    // there is no such item or its application hangs.
    bool openMenuOf(ProcessID appPid, int itemIndex);
    void closeMenu();

    // --- The person at the desktop ----------------------------------------------------
    // The left mouse button as a person uses it, in window-server coordinates. The
    // press goes to the process that draws the status window under the pointer, and
    // what follows to the same process until the release, exactly as a synthetic
    // event posted to that process: a Command-drag picks an icon up and drops it.
    // The button counts as held, and the keys as pressed, until the release.
    void userMouseDown(Point location, EventFlags flags);
    void userMouseDragged(Point location);
    void userMouseUp(Point location);
    // Frame of an application's status item as the Accessibility interface reports it.
    std::optional<Rect> accessibilityFrame(ProcessID appPid, int itemIndex) const;

    // --- Applications ---------------------------------------------------------------
    void launch(ApplicationSetup app);  // its items enter at the left end
    void quit(ProcessID pid);
    bool isRunning(ProcessID pid) const;
    // Every application of the scenario and every one launched since, in that order.
    std::vector<ApplicationInfo> applications() const;
    // Launches a quit application again with the status items it had.
    bool relaunch(ProcessID pid);
    // Adds an item at the left end of the menu bar; answers its index.
    int addStatusItem(ProcessID pid, StatusItemSetup item);
    void removeStatusItem(ProcessID pid, int itemIndex);
    // Replaces an item's attribute (AXTitle, AXDescription, AXHelp, AXIdentifier,
    // AXRole); absent removes it.
    void setStatusItemAttribute(ProcessID pid, int itemIndex, std::string_view attribute,
                                std::optional<Value> value);
    void setStatusItemWidth(ProcessID pid, int itemIndex, double width);
    void setApplicationFaults(ProcessID pid, bool hangs, bool ignoresEvents, bool refusesDrag);

    // --- Screens ----------------------------------------------------------------------
    std::vector<Screen> screens() const;
    void setScreens(std::vector<Screen> screens);
    void addScreen(Screen screen);
    void removeScreen(std::size_t index);

    // --- Trust, input, cursor ----------------------------------------------------------
    void setTrusted(bool trusted);
    bool trusted() const;
    Point cursorLocation() const;  // window-server coordinates
    int cursorHideCount() const;   // > 0 while hidden
    std::vector<Point> warps() const;
    // Hold or release a mouse button; `until` releases it when the clock reaches it.
    void setMouseButtonHeld(MouseButton button, bool held);
    void holdMouseButtonUntil(MouseButton button, TimePoint until);
    void setModifierFlags(EventFlags flags);

    // --- Events --------------------------------------------------------------------
    std::vector<PostedEvent> postedEvents() const;
    std::vector<ReceivedEvent> receivedEvents() const;
    std::size_t liveTaps() const;
    std::size_t enabledTaps() const;
    std::size_t liveRunLoopSources() const;
    std::size_t runLoopSourcesInRunLoop() const;
    std::size_t liveEventSources() const;
    std::size_t liveEvents() const;
    std::vector<SuppressionSetting> suppressionSettings() const;
    void setFaults(FaultSetup faults);
    FaultSetup faults() const;

    // --- Accessibility ------------------------------------------------------------------
    std::vector<PressRecord> presses() const;
    // The element's messaging timeout in seconds (6 until set).
    float messagingTimeout(const ElementRef& element) const;
    // The element of an application's status item, as AXChildren hands it out.
    ElementRef statusItemElement(ProcessID pid, int itemIndex) const;

    // --- Workspace, login items, code signing, process ---------------------------------
    std::vector<std::string> openedURLs() const;
    int loginItemsSettingsOpenCount() const;
    void setLogin(LoginSetup login);
    LoginSetup login() const;
    void setCodeSigning(CodeSigningSetup codeSigning);
    void setArguments(std::vector<std::string> arguments);
    void setPreferredLanguages(std::vector<std::string> languages);
    void setApplicationSupport(std::optional<std::string> path);
    // Makes `pid` this process's own id (the scenario's "self"), so that a program
    // whose real process stands in for the simulated one is known by its real id:
    // its status windows are drawn by `pid`, the Accessibility answers for `pid` are
    // its own. Throws std::invalid_argument when an application of the desktop has
    // that id.
    void setOwnProcessIdentifier(ProcessID pid);

    SimClock& clock() { return clock_; }

private:
    SimDesktop(Scenario scenario, SimClock& clock, Dispatch& dispatch,
               std::unique_ptr<Random> ownRandom, Random* random);

    SimClock& clock_;
    Dispatch& dispatch_;
    std::unique_ptr<Random> ownRandom_;
    Random& random_;
    std::shared_ptr<SimWorldState> state_;
    std::unique_ptr<SimAccessibility> accessibility_;
    std::unique_ptr<SimWindowServer> windowServer_;
    std::unique_ptr<SimEvents> events_;
    std::unique_ptr<SimInput> input_;
    std::unique_ptr<SimScreens> screens_;
    std::unique_ptr<SimStatusBar> statusBar_;
    std::unique_ptr<SimWorkspace> workspace_;
    std::unique_ptr<SimLoginItems> loginItems_;
    std::unique_ptr<SimCodeSigning> codeSigning_;
    std::unique_ptr<SimProcess> process_;
};

}  // namespace velomar::sim
