#pragma once

#include "app/Popover.h"
#include "menubar/MenuBar.h"
#include "model/MenuModel.h"
#include "model/PanelSize.h"
#include "platform/Application.h"
#include "platform/Platform.h"
#include "platform/StatusBar.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velomar {

class VelomarStorage;

// The application's own logic: it makes the process a menu-bar accessory, builds
// the one model, puts our square status item into the menu bar and shows the panel
// in a transient popover under it. While the model hides or shows an icon it closes
// the panel, and shows it again afterwards.
//
// Main thread only. Every closure it lends the model or the status item holds it
// weakly and does nothing once it is gone (a hide or show then starting is refused
// with `notReadyMessage`).
class AppDelegate final : public ApplicationDelegate, public PopoverDelegate {
public:
    static constexpr Size statusImageSize{20, 20};
    static constexpr std::string_view showOption = "--show";
    // Between a finished move and showing the panel again, so the menu bar settles.
    static constexpr Duration reshowDelay = std::chrono::milliseconds(150);
    static constexpr std::string_view notReadyMessage = "Velomar hazır değil.";

    // `platform`, `menuBar`, `storage` and `application` must outlive the delegate.
    // Everything waits for launch.
    AppDelegate(Platform& platform, MenuBar& menuBar, VelomarStorage& storage,
                Application& application, std::unique_ptr<Popover> popover);
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    void applicationDidFinishLaunching() override;
    bool applicationShouldHandleReopen(bool hasVisibleWindows) override;
    void applicationDidBecomeActive() override;
    void popoverDidClose() override;

    // The status item's action: opens the panel or closes it.
    void toggle();

    // Absent until launch has finished (or when the status bar refused the item).
    const StatusItemRef& statusItem() const { return statusItem_; }
    Popover& popover() { return *popover_; }
    const Popover& popover() const { return *popover_; }
    MenuModel* model() { return model_.get(); }

private:
    using Weak = std::weak_ptr<AppDelegate*>;

    static AppDelegate* lock(const Weak& weak);
    // Around the model's hide and show.
    void visibilityChangeStarting();
    void visibilityChangeFinished();
    void reshowAfterMove();
    StatusBarButton* button() const;
    // Answers whether the popover is shown; the permission poll runs only if it is.
    bool showPopover(StatusBarButton& button);

    Platform& platform_;
    MenuBar& menuBar_;
    VelomarStorage& storage_;
    Application& application_;

    StatusItemRef statusItem_;
    std::unique_ptr<Popover> popover_;
    std::unique_ptr<MenuModel> model_;
    // The panel was closed for the move under way and comes back after it.
    bool reshowAfterMove_ = false;

    // What the lent closures hold weakly; reset first thing in the destructor.
    std::shared_ptr<AppDelegate*> self_;
};

}  // namespace velomar
