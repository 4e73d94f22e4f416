#pragma once

#include "macos/MacMenuBar.h"
#include "model/MenuModel.h"
#include "settings/VelomarStorage.h"
#include "support/SimWorld.h"
#include "views/MenuView.h"

#include <QImage>

#include <memory>
#include <string_view>

namespace velomar::shots {

// A simulated desktop, a model over it and the panel on top, ready to be posed and
// rendered. Moves of icons succeed at once, so hidden items need no drag.
class PanelScene {
public:
    explicit PanelScene(std::string_view scenario, AppLanguage language, bool dark);
    ~PanelScene();

    test::SimWorld& world() { return *world_; }
    MenuModel& model() { return *model_; }
    MenuView& view() { return *view_; }

    // Applies one scan.
    void scan();
    // Lets the model's queued work and the panel's sync run.
    void settle();
    // Runs only the panel's own events from now on, so queued work (a scan) stays pending.
    void holdWork() { holdWork_ = true; }
    QImage render();

private:
    bool holdWork_ = false;
    std::unique_ptr<test::SimWorld> world_;
    std::unique_ptr<VelomarStorage> storage_;
    std::unique_ptr<MacMenuBar> menuBar_;
    std::unique_ptr<MenuModel> model_;
    std::unique_ptr<MenuView> view_;
};

}  // namespace velomar::shots
