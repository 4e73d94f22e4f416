#pragma once

#include "macos/discovery/AccessibilityService.h"
#include "macos/discovery/DiscoveredItem.h"
#include "macos/hidden/HiddenSectionController.h"
#include "macos/services/MacPlatform.h"
#include "menubar/MenuBar.h"
#include "platform/Scheduler.h"

#include <memory>
#include <string_view>

namespace velomar {

class VelomarStorage;

// The Mac's menu bar: items found through the Accessibility interface and tied to the
// window server's windows, menus opened by the item's press action, icons hidden by
// Command-dragging them past the hidden section's long separator.
//
// Main thread, like the seam. The scan, the geometry refresh and the presses run on
// one serial work queue of its own; the hidden section's moves suspend on the main
// scheduler. `platform` and `storage` must outlive it; it must outlive the model and
// every move it runs.
class MacMenuBar final : public MenuBar {
public:
    static constexpr std::string_view workQueueLabel = "app.velomar.accessibility-work";
    // Between closing the panel and pressing the item, so its menu is not covered.
    static constexpr Duration menuOpenDelay = std::chrono::milliseconds(200);

    // Starts observing the screens (through the hidden section) at once.
    MacMenuBar(MacPlatform& platform, VelomarStorage& storage);
    ~MacMenuBar() override;
    MacMenuBar(const MacMenuBar&) = delete;
    MacMenuBar& operator=(const MacMenuBar&) = delete;

    bool trusted() override;
    void openTrustSettings() override;

    void scan(std::vector<MenuBarItem> known, ScanCompletion done) override;
    bool isAlive(const MenuBarItem& item) const override;
    bool isPlaced(const MenuBarItem& item) const override;

    Duration openDelay() const override { return menuOpenDelay; }
    // Presses the item openDelay() from now, on the work queue.
    void open(const MenuBarItem& item, OpenCompletion done) override;

    Task<std::optional<std::string>> setHidden(const MenuBarItem& item, bool hide,
                                               StatusItemRef protecting) override;
    std::optional<std::string> hidingUnavailableReason() const override { return std::nullopt; }

    void setChangeHandler(std::function<void()> handler) override;

    // The listed form of a discovered item, and back. An item of another backend comes
    // back as a discovered item with nothing to act on.
    static MenuBarItem listed(DiscoveredItem item);
    static DiscoveredItem discovered(const MenuBarItem& item);

    HiddenSectionController& hiddenSection() { return hiddenSection_; }

private:
    MacPlatform& platform_;
    HiddenSectionController hiddenSection_;
    // Used only on the work queue. The queue is declared after it so that it goes
    // first: destroying the queue drops pending work and waits for the running task.
    AccessibilityService service_;
    std::unique_ptr<Scheduler> queue_;
};

}  // namespace velomar
