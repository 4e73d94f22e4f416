#pragma once

#include "SoakSubject.h"
#include "platform/Platform.h"
#include "platform/StatusBar.h"
#include "platform/Task.h"
#include "settings/VelomarStorage.h"

#include <memory>

namespace velomar::soak {

// The model and the hidden section wired as the application delegate wires them: our
// own status item, the hide/show bridge (close the panel, move, hand the result to the
// model, show the panel again 150 ms later) and the layout hook that rescans. The panel
// is a flag: nothing here draws.
class ModelSubject final : public SoakSubject {
public:
    static constexpr auto reopenDelay = std::chrono::milliseconds(150);

    ModelSubject(Platform& platform, VelomarStorage& storage);
    ~ModelSubject() override;

    void togglePanel() override;
    bool panelShown() const override { return panelShown_; }
    bool moveInFlight() const override { return movesInFlight_ > 0; }
    std::optional<TimePoint> lastMoveEnded() const override { return lastMoveEnded_; }
    MenuModel& model() override { return *model_; }
    HiddenSectionController& hiddenSection() override { return *hiddenSection_; }
    // Our own square status item, the one every move keeps in view.
    const StatusItemRef& statusItem() const { return statusItem_; }

private:
    Task<void> hideOrShow(DiscoveredItem item, bool hide, MenuModel::VisibilityCompletion done);
    void closePanel();

    Platform& platform_;
    StatusItemRef statusItem_;
    std::unique_ptr<MenuModel> model_;
    std::unique_ptr<HiddenSectionController> hiddenSection_;
    bool panelShown_ = false;
    int movesInFlight_ = 0;
    std::optional<TimePoint> lastMoveEnded_;
    std::shared_ptr<ModelSubject*> self_;
};

}  // namespace velomar::soak
