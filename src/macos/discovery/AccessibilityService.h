#pragma once

#include "macos/discovery/DiscoveredItem.h"
#include "macos/services/Accessibility.h"
#include "macos/services/MacPlatform.h"
#include "macos/services/WindowServer.h"
#include "macos/services/Workspace.h"
#include "menubar/MenuBarMessages.h"
#include "platform/Identifiers.h"
#include "platform/Rect.h"
#include "platform/Value.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomar {

// Finds the status items of the running applications through the Accessibility interface, ties
// each to the window that draws it, opens their menus and refreshes known items' geometry.
//
// Threading: every operation runs on the model's one serial work queue, one at a time. The window
// cache is touched only there, which is why it has no lock; calling two operations concurrently
// is a caller error. Accessibility requests block the calling queue for at most the messaging
// timeout set on the element (0.2 s while scanning, 1.0 s while pressing).
//
// Nothing here reports an error or throws: a failing application, element or value is skipped.
class AccessibilityService {
public:
    // What press() returns when the menu could not be opened; Turkish source texts, translated
    // only when shown.
    static constexpr std::string_view unsupportedMessage = MenuBarMessages::openUnsupported;
    static constexpr std::string_view unconfirmedMessage = MenuBarMessages::openUnconfirmed;
    static constexpr std::string_view failedMessage = MenuBarMessages::openFailed;

    // Messaging timeouts set on elements, in seconds.
    static constexpr float scanTimeout = 0.2F;
    static constexpr float pressTimeout = 1.0F;

    // Uses the platform's accessibility, window server and own process id.
    explicit AccessibilityService(MacPlatform& platform);

    // One full pass over `apps` (in workspace order). `screens` and `notches` are in
    // window-server coordinates. Items come grouped by application in the order of `apps`, and
    // within one in the order of its extras menu bar.
    std::vector<DiscoveredItem> scan(const std::vector<RunningApplicationRef>& apps,
                                     const std::vector<Rect>& screens,
                                     const std::vector<Rect>& notches);

    // Opens the item's menu: absent when that worked, otherwise a message for the user.
    std::optional<std::string> press(const ElementRef& element);

    // The item with its frame and hidden flag read afresh from its recorded window, or the item
    // unchanged on any doubt (no window, window gone or now another process's, owner quit).
    DiscoveredItem updatingGeometry(const DiscoveredItem& item, const std::vector<Rect>& screens,
                                    const std::vector<Rect>& notches);

    // Items currently remembered with a window; entries go when their owner terminates.
    std::size_t cachedWindowCount() const { return windowCache_.size(); }

private:
    // The window an item was last tied to, kept across scans so that an ambiguous match can fall
    // back to it.
    struct CachedWindow {
        RunningApplicationRef owner;
        WindowID id = 0;
        ProcessID host = 0;
    };

    Accessibility& accessibility_;
    WindowServer& windowServer_;
    ProcessEnvironment& process_;
    // Keyed by ItemRecord::id. Confined to the work queue.
    std::map<std::string, CachedWindow, std::less<>> windowCache_;
};

}  // namespace velomar
