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
    model_->visibilityChangeStarting = [weak]() -> std::optional<std::string> {
        AppDelegate* self = lock(weak);
        if (self == nullptr) return std::string(notReadyMessage);
        self->visibilityChangeStarting();
        return std::nullopt;
    };
    model_->visibilityChangeFinished = [weak] {
        if (AppDelegate* self = lock(weak)) self->visibilityChangeFinished();
    };

    statusItem_ = platform_.statusBar.createStatusItem(squareStatusItemLength);
    model_->setOwnStatusItem(statusItem_);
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

void AppDelegate::visibilityChangeStarting() {
    // The open panel would cover the menu bar while the icon moves.
    reshowAfterMove_ = popover_->isShown();
    if (reshowAfterMove_) popover_->performClose();
}

void AppDelegate::visibilityChangeFinished() {
    if (!std::exchange(reshowAfterMove_, false)) return;
    // The menu bar settles first.
    const Weak weak = self_;
    platform_.dispatch.main().postAfter(reshowDelay, [weak] {
        if (AppDelegate* self = lock(weak)) self->reshowAfterMove();
    });
}

void AppDelegate::reshowAfterMove() {
    // The model's answer has already started a refresh; showing again neither refreshes
    // nor brings the application to the front.
    StatusBarButton* button = this->button();
    if (button == nullptr || popover_->isShown()) return;
    model_->startPermissionMonitoring();
    showPopover(*button);
}

}  // namespace velomar
