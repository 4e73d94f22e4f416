#pragma once

#include "macos/services/Screens.h"
#include "platform/BundleIdentifier.h"
#include "platform/Identifiers.h"
#include "platform/PlatformError.h"
#include "platform/Rect.h"
#include "platform/Scheduler.h"
#include "platform/Value.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velomar::sim {

// A malformed scenario. The message names the offending field by its path, e.g.
// "applications[2].statusItems[0].width: expected a number".
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How an item answers "AXPosition" / "AXSize".
enum class GeometryAttribute {
    present,    // the right kind of AXValue
    missing,    // noValue
    wrongType,  // an AXValue of the other kind (a size for the position, a point for the size)
    notAXValue  // a plain string
};

struct StatusItemSetup {
    // Each attribute is absent when the scenario leaves the key out; a JSON null
    // is kept as `nullValue` so the item answers noValue for it.
    struct Attribute {
        std::optional<Value> value;
        bool nullValue = false;
    };
    Attribute role{Value(std::string("AXMenuBarItem")), false};
    Attribute title;
    Attribute description;
    Attribute help;
    Attribute identifier;
    double width = 24;
    // Accessibility frame = window frame + these offsets.
    double dx = 0, dy = 0, dwidth = 0, dheight = 0;
    GeometryAttribute position = GeometryAttribute::present;
    GeometryAttribute size = GeometryAttribute::present;
    // Offered actions, in order, with the result code each answers.
    std::vector<std::pair<std::string, std::int32_t>> actions{{"AXPress", 0}};
    // The entries of the menu a press opens; absent: the item's title and
    // "Quit <application>".
    std::optional<std::vector<std::string>> menu;
    // Icon-theme name the item draws; absent: its application's icon.
    std::optional<std::string> icon;
};

struct ApplicationSetup {
    ProcessID pid = 0;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> name;
    std::optional<std::string> icon;
    std::vector<StatusItemSetup> statusItems;
    // The process that draws this application's status windows (their owner pid).
    std::optional<ProcessID> hostPid;
    // Faults.
    bool hangs = false;               // every Accessibility request waits out its timeout
    bool ignoresEvents = false;       // posted events reach neither its taps nor itself
    bool refusesDrag = false;         // a Command mouse-down never lifts its icons
    Duration pickUpDelay{};           // lift this long after the mouse-down
    std::optional<Duration> quitsAt;  // virtual time since the desktop started
};

// A window of an ordinary (non status item) layer.
struct WindowSetup {
    ProcessID pid = 0;
    std::int64_t layer = 0;
    Rect frame;  // window-server coordinates
    std::optional<std::string> ownerName;
    // Keys left out of this window's description (to model malformed entries).
    std::vector<std::string> omitKeys;
};

// Where the system remembers a status item of this process, as it does once the
// user has dragged it somewhere: just left of another application's item.
struct StatusItemPlace {
    ProcessID leftOfPid = 0;
    int leftOfItem = 0;  // index among that application's status items
};

struct SelfSetup {
    ProcessID pid = 4242;
    std::optional<std::string> bundleIdentifier = std::string(velomarBundleIdentifier);
    std::string bundlePath = "/Applications/Velomar.app";
    std::optional<std::string> version = std::string("1.0");
    ValueDictionary info;  // further Info.plist entries
    std::vector<std::string> arguments{"Velomar"};
    std::vector<std::string> preferredLanguages{"en-US"};
    // Absent: the system reports no Application Support folder.
    std::optional<std::string> applicationSupport;
    // Set when the scenario names the folder itself (null included).
    bool applicationSupportGiven = false;
    std::optional<std::string> resourceDirectory;
    bool trusted = true;
    // The remembered place of this process's first status item (its own icon);
    // absent: it enters at the left end like any new item.
    std::optional<StatusItemPlace> statusItemPlace;
};

struct LoginSetup {
    int status = 0;
    std::optional<PlatformError> registerError;
    std::optional<PlatformError> unregisterError;
    bool approvalRequired = false;  // a successful register yields status 2
};

struct CodeSigningSetup {
    std::int32_t copySelfStatus = 0;
    std::int32_t validityStatus = 0;
    std::int32_t staticCodeStatus = 0;
    std::int32_t signingInformationStatus = 0;
    // Absent: the call succeeds but yields nothing.
    std::optional<Value> signingInformation;
};

struct FaultSetup {
    bool processTapCreation = false;
    bool sessionTapCreation = false;
    bool runLoopSourceCreation = false;
    // When set, this many more run-loop sources are created, then every creation fails.
    std::optional<int> runLoopSourcesBeforeFailure;
    // The cursor's place cannot be read: an event without a source is not created.
    bool cursorLocationUnreadable = false;
    bool eventSourceCreation = false;
    bool eventCreation = false;
    bool statusItemCreation = false;
    bool statusItemButton = false;  // own status items come without a button
    bool windowServerUnavailable = false;
};

// A whole desktop. Every field has a default, so a test scenario names only what
// it cares about.
struct Scenario {
    // Default: one 1440 × 900 screen without a camera housing.
    std::vector<Screen> screens{Screen{Rect(0, 0, 1440, 900), {}, std::nullopt, std::nullopt}};
    SelfSetup self;
    std::vector<ApplicationSetup> applications;
    std::vector<WindowSetup> windows;
    LoginSetup login;
    CodeSigningSetup codeSigning;
    FaultSetup faults;
    Point cursor{700, 450};  // window-server coordinates

    Scenario();

    // Throws ScenarioError on anything malformed; never crashes on any input.
    static Scenario parse(std::string_view json);
    // One application (the `applications[]` entry format) or one status item.
    static ApplicationSetup parseApplication(std::string_view json);
    static StatusItemSetup parseStatusItem(std::string_view json);

    // Gives every process of the desktop whose id is `pid` (an application, a process
    // drawing status windows, a window's owner, a remembered place) an id no process
    // of the desktop has, so that `pid` may stand for this process: a desktop file
    // cannot know the id the program will run under.
    void freeProcessIdentifier(ProcessID pid);
    // The embedded desktops: the default laptop, the same with an external display,
    // one without the Accessibility permission, and one so crowded that a newly
    // launched Velomar's icon lands behind the camera housing.
    static Scenario defaultDesktop();
    static Scenario externalDisplayDesktop();
    static Scenario untrustedDesktop();
    static Scenario crowdedNotchDesktop();
};

}  // namespace velomar::sim
