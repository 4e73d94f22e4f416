#include "app/AppDelegate.h"

#include "platform/Image.h"
#include "settings/VelomarStorage.h"

#include <algorithm>
#include <utility>

namespace velomar {

namespace {

constexpr std::string_view toolTipText = "Menü çubuğunuz, tek listede.";
constexpr std::string_view accessibilityLabelText = "Velomar — menü öğeleri";

}  // namespace

AppDelegate::AppDelegate(Platform& platform, MenuBar& menuBar, VelomarStorage& storage,
                         Application& application, std::unique_ptr<Popover> popover)
    : platform_(platform),
      menuBar_(menuBar),
      storage_(storage),
      application_(application),
      popover_(std::move(popover)),
      self_(std::make_shared<AppDelegate*>(this)) {}

AppDelegate::~AppDelegate() {
    self_.reset();
    // The panel reads the model while it exists, so it goes before the model.
    popover_->setDelegate(nullptr);
    popover_.reset();
}

AppDelegate* AppDelegate::lock(const Weak& weak) {
    auto self = weak.lock();
    return self ? *self : nullptr;
}

StatusBarButton* AppDelegate::button() const {
    return statusItem_ ? statusItem_->button() : nullptr;
}

void AppDelegate::applicationDidFinishLaunching() {
    const Weak weak = self_;

    application_.setActivationPolicy(ActivationPolicy::accessory);

    model_ = std::make_unique<MenuModel>(platform_, menuBar_, storage_, /*persistenceEnabled=*/true,
                                         /*loginService=*/nullptr, /*languageURL=*/std::nullopt);

    // Only the tool tip follows the language; the accessibility label keeps the
    // language it was given at launch.
    model_->languageChanged = [weak] {
        AppDelegate* self = lock(weak);
        if (self == nullptr) return;
        if (StatusBarButton* button = self->button()) {
            button->setToolTip(self->model_->tr(toolTipText));
        }
    };
    model_->dismiss = [weak] {
        AppDelegate* self = lock(weak);
        if (self != nullptr && !self->popover_->holdsItemMenus()) self->popover_->performClose();
    };
    model_->changeVisibility = [weak](const MenuBarItem& item, bool hide,
                                      MenuModel::VisibilityCompletion done) {
        if (lock(weak) == nullptr) {
            done(std::string(notReadyMessage));
            return;
        }
        start(changeVisibility(weak, item, hide, std::move(done)));
    };

    statusItem_ = platform_.statusBar.createStatusItem(squareStatusItemLength);
    if (StatusBarButton* button = this->button()) {
        button->setImage(
            Image{std::string(velomarMarkImageName), statusImageSize, /*isTemplate=*/true, {}, nullptr});
        button->setAccessibilityLabel(model_->tr(accessibilityLabelText));
        button->setToolTip(model_->tr(toolTipText));
        button->setAction([weak] {
            if (AppDelegate* self = lock(weak)) self->toggle();
        });
    }

    popover_->setContentSize(panelSize);
    popover_->setBehavior(PopoverBehavior::transient);
    popover_->setDelegate(this);
    popover_->setContent(*model_);

    const auto arguments = platform_.process.arguments();
    if (std::find(arguments.begin(), arguments.end(), showOption) != arguments.end()) toggle();
}

void AppDelegate::toggle() {
    if (popover_->isShown()) {
        popover_->performClose();
        return;
    }
    StatusBarButton* button = this->button();
    if (button == nullptr) return;
    model_->refresh();
    model_->startPermissionMonitoring();
    if (!showPopover(*button)) return;
    application_.activate(/*ignoringOtherApps=*/true);
}

bool AppDelegate::applicationShouldHandleReopen(bool /*hasVisibleWindows*/) {
    if (!popover_->isShown()) toggle();
    return true;
}

void AppDelegate::applicationDidBecomeActive() {
    if (!popover_->isShown() || !model_) return;
    model_->refresh();
    model_->refreshLoginState();
}

void AppDelegate::popoverDidClose() {
    if (model_) model_->stopPermissionMonitoring();
}

bool AppDelegate::showPopover(StatusBarButton& button) {
    popover_->show(button, RectEdge::minY);
    // Nothing polls for a panel that did not open: it will never close to stop it.
    if (!popover_->isShown()) model_->stopPermissionMonitoring();
    return popover_->isShown();
}

Task<void> AppDelegate::changeVisibility(Weak weak, MenuBarItem item, bool hide,
                                         MenuModel::VisibilityCompletion done) {
    // Runs as its own turn of the main thread, like a task started from there.
    AppDelegate* self = lock(weak);
    if (self == nullptr) {
        done(std::string(notReadyMessage));
        co_return;
    }
    Scheduler& main = self->platform_.dispatch.main();
    co_await sleepFor(main, Duration::zero());
    if ((self = lock(weak)) == nullptr) {
        done(std::string(notReadyMessage));
        co_return;
    }

    // The open panel would cover the menu bar while the icon moves.
    const bool wasShown = self->popover_->isShown();
    if (wasShown) self->popover_->performClose();

    std::optional<std::string> message =
        co_await self->menuBar_.setHidden(item, hide, self->statusItem_);
    done(std::move(message));
    if (!wasShown) co_return;

    co_await sleepFor(main, reshowDelay);
    // The completion has already started a refresh; showing again neither refreshes
    // nor brings the application to the front.
    self = lock(weak);
    if (self == nullptr) co_return;
    StatusBarButton* button = self->button();
    if (button == nullptr || self->popover_->isShown()) co_return;
    self->model_->startPermissionMonitoring();
    self->showPopover(*button);
}

}  // namespace velomar
