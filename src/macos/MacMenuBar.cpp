/*
 * Connects the menu bar seam to the Accessibility service and the hidden section. List entries
 * carry a MacItemHandle, which is unwrapped again whenever an operation needs the discovered item.
 * Scans and presses copy what they need on the calling thread, run on the serial queue and post
 * their result back to the main scheduler; hiding goes straight to the hidden section controller.
 */
#include "macos/MacMenuBar.h"

#include "macos/MacItemHandle.h"
#include "macos/services/Accessibility.h"
#include "macos/services/ScreenGeometry.h"

#include <utility>

namespace velomar {

MacMenuBar::MacMenuBar(MacPlatform& platform, VelomarStorage& storage)
    : platform_(platform),
      hiddenSection_(platform, storage),
      service_(platform),
      queue_(platform.dispatch.makeSerialQueue(std::string(workQueueLabel))) {}

MacMenuBar::~MacMenuBar() = default;

bool MacMenuBar::trusted() { return platform_.accessibility.isProcessTrusted(); }

void MacMenuBar::openTrustSettings() {
    platform_.workspace.openURL(std::string(accessibilityPrivacySettingsURL));
}

MenuBarItem MacMenuBar::listed(DiscoveredItem item) {
    MenuBarItem listed{item.record, item.icon, nullptr, std::nullopt};
    // Record and icon were copied above because this move empties `item`.
    listed.handle = std::make_shared<const MacItemHandle>(std::move(item));
    return listed;
}

DiscoveredItem MacMenuBar::discovered(const MenuBarItem& item) {
    const auto* mac = dynamic_cast<const MacItemHandle*>(item.handle.get());
    // The cast gives null for an empty handle as well as for another backend's.
    DiscoveredItem found = mac != nullptr ? mac->item : DiscoveredItem{};
    // The list entry's record and icon win over the copies inside the handle, which may differ.
    found.record = item.record;
    found.icon = item.icon;
    return found;
}

void MacMenuBar::scan(std::vector<MenuBarItem> known, ScanCompletion done) {
    // The running applications and the screens are read here, on the main thread, as
    // they were when the scan was asked for.
    std::vector<RunningApplicationRef> apps = platform_.workspace.runningApplications();
    ScreenGeometry geometry = ScreenGeometry::of(platform_.screens.screens());
    std::vector<DiscoveredItem> cached;
    cached.reserve(known.size());
    for (const MenuBarItem& item : known) cached.push_back(discovered(item));

    // The task captures these pointers instead of `this`; service_ outlives the queue, so the
    // pointer holds while a task runs.
    AccessibilityService* service = &service_;
    Scheduler* main = &platform_.dispatch.main();
    queue_->post([service, main, apps = std::move(apps), geometry = std::move(geometry),
                  cached = std::move(cached), done = std::move(done)]() mutable {
        // Work queue: only the service and the captured values from here on.
        Scan result;
        for (DiscoveredItem& item : service->scan(apps, geometry.screens, geometry.notches)) {
            result.fresh.push_back(listed(std::move(item)));
        }
        // updatingGeometry hands back an item unchanged on doubt, so result.known keeps the length
        // and order of `known`.
        result.known.reserve(cached.size());
        for (const DiscoveredItem& item : cached) {
            result.known.push_back(
                listed(service->updatingGeometry(item, geometry.screens, geometry.notches)));
        }
        // Owns all it needs, so it can still run after this object is gone.
        main->post([done = std::move(done), result = std::move(result)]() mutable {
            done(std::move(result));
        });
    });
}

bool MacMenuBar::isAlive(const MenuBarItem& item) const {
    const auto* mac = dynamic_cast<const MacItemHandle*>(item.handle.get());
    // An item with no recorded owner counts as not alive.
    return mac != nullptr && mac->item.owner != nullptr && !mac->item.owner->isTerminated();
}

bool MacMenuBar::isPlaced(const MenuBarItem& item) const {
    const auto* mac = dynamic_cast<const MacItemHandle*>(item.handle.get());
    return mac != nullptr && mac->item.windowID.has_value();
}

void MacMenuBar::open(const MenuBarItem& item, OpenCompletion done) {
    AccessibilityService* service = &service_;
    Scheduler* main = &platform_.dispatch.main();
    // The element is taken now, before the delay, so `item` need not outlive this call.
    queue_->postAfter(menuOpenDelay, [service, main, element = discovered(item).element,
                                      done = std::move(done)]() mutable {
        // Absent means the press succeeded; otherwise it is the text for the user, passed to
        // `done` as it is.
        std::optional<std::string> message = service->press(element);
        main->post([done = std::move(done), message = std::move(message)]() mutable {
            done(std::move(message));
        });
    });
}

Task<std::optional<std::string>> MacMenuBar::setHidden(const MenuBarItem& item, bool hide,
                                                       StatusItemRef protecting) {
    return hiddenSection_.setHidden(hide, discovered(item), std::move(protecting));
}

void MacMenuBar::setChangeHandler(std::function<void()> handler) {
    hiddenSection_.onLayoutInvalidated = std::move(handler);
}

}  // namespace velomar
