/*
 * Connects the menu model to the hidden section, with a flag in place of a panel. A visibility
 * change asked of the model goes through hideOrShow, which closes the panel, awaits the move and
 * hands its message back; a layout change reported by the hidden section refreshes the model.
 */
#include "ModelSubject.h"

namespace velomar::soak {

ModelSubject::ModelSubject(Platform& platform, VelomarStorage& storage)
    : platform_(platform),
      statusItem_(platform.statusBar.createStatusItem(squareStatusItemLength)),
      model_(std::make_unique<MenuModel>(platform, storage)),
      hiddenSection_(std::make_unique<HiddenSectionController>(platform, storage)),
      self_(std::make_shared<ModelSubject*>(this)) {
    // The callbacks hold this weak pointer rather than the subject, so one that fires once
    // destruction has begun finds it expired and does nothing, or answers with a message.
    std::weak_ptr<ModelSubject*> weak = self_;
    model_->dismiss = [weak] {
        if (auto self = weak.lock()) (*self)->closePanel();
    };
    model_->changeVisibility = [weak](const DiscoveredItem& item, bool hide,
                                      MenuModel::VisibilityCompletion done) {
        auto self = weak.lock();
        if (!self) {
            done(std::string("Velomar hazır değil."));
            return;
        }
        start((*self)->hideOrShow(item, hide, std::move(done)));
    };
    hiddenSection_->onLayoutInvalidated = [weak] {
        if (auto self = weak.lock()) (*self)->model_->refresh();
    };
}

// Expires the weak pointers before the members are destroyed, so a callback fired during their
// teardown cannot reach a half-destroyed subject.
ModelSubject::~ModelSubject() { self_.reset(); }

void ModelSubject::togglePanel() {
    if (panelShown_) {
        closePanel();
        return;
    }
    model_->refresh();
    model_->startPermissionMonitoring();
    panelShown_ = true;
}

void ModelSubject::closePanel() {
    // Closing the popover stops the permission poll, as its delegate does.
    panelShown_ = false;
    model_->stopPermissionMonitoring();
}

Task<void> ModelSubject::hideOrShow(DiscoveredItem item, bool hide,
                                    MenuModel::VisibilityCompletion done) {
    std::weak_ptr<ModelSubject*> weak = self_;
    const bool wasShown = panelShown_;
    if (wasShown) closePanel();
    ++movesInFlight_;
    std::optional<std::string> message =
        co_await hiddenSection_->setHidden(hide, std::move(item), statusItem_);
    --movesInFlight_;
    lastMoveEnded_ = platform_.dispatch.main().now();
    done(std::move(message));
    if (!wasShown) co_return;
    Scheduler& main = platform_.dispatch.main();
    co_await sleepFor(main, reopenDelay);
    // The subject may be gone after the sleep, so the coroutine goes by its own weak pointer
    // first. A panel opened in the meantime is left as it is.
    auto self = weak.lock();
    if (!self || (*self)->panelShown_) co_return;
    (*self)->model_->startPermissionMonitoring();
    (*self)->panelShown_ = true;
}

}  // namespace velomar::soak
