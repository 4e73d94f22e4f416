#pragma once

#include "Shots.h"
#include "app/AppDelegate.h"
#include "macos/MacMenuBar.h"
#include "settings/VelomarStorage.h"
#include "simulator/Scenario.h"
#include "support/EventLog.h"
#include "support/FakeApplication.h"
#include "support/SimWorld.h"

#include <QImage>

#include <memory>
#include <optional>

namespace velomar {
class PopoverWindow;
namespace sim {
class DesktopWindow;
}
}  // namespace velomar

namespace velomar::shots {

// The launched application on a simulated desktop shown in its desktop window, at full
// size: the status item in the bar, the panel in its popover window. Everything runs
// on virtual time, so a pose is a few calls and `settle()`.
class DesktopScene {
public:
    DesktopScene(sim::Scenario scenario, const ShotOptions& options);
    ~DesktopScene();

    test::SimWorld& world() { return *world_; }
    AppDelegate& app() { return *app_; }
    MenuModel& model() { return *app_->model(); }
    // The first listed item that the application with `pid` owns.
    std::optional<MenuBarItem> itemOf(ProcessID pid);

    // Lets a second of virtual time pass, with the windows' own events in between.
    void settle();
    // The desktop window, and the popover drawn where it hangs under the status item
    // when it is open.
    QImage render();
    // The Accessibility settings window; null before the program opened it.
    QImage renderSettingsWindow();

private:
    std::unique_ptr<test::SimWorld> world_;
    std::unique_ptr<VelomarStorage> storage_;
    std::unique_ptr<MacMenuBar> menuBar_;
    test::EventLog log_;
    test::FakeApplication application_{log_};
    std::unique_ptr<sim::DesktopWindow> window_;
    PopoverWindow* popover_ = nullptr;
    bool dark_ = false;
    // Last: it owns the popover, whose anchor reads the window.
    std::unique_ptr<AppDelegate> app_;
};

}  // namespace velomar::shots
