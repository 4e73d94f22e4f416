#include "DesktopScene.h"
#include "Shots.h"

namespace velomar::shots {
namespace {

// Applications of the shipped desktop the pictures act on.
constexpr ProcessID tempo = 501;    // "25:00" in the bar
constexpr ProcessID clipjar = 502;  // a clipboard icon with a menu

Shot onDesktop(QString name, sim::Scenario (*scenario)(), std::function<void(DesktopScene&)> pose,
               bool settingsWindow = false) {
    return {std::move(name), [scenario, pose, settingsWindow](const ShotOptions& options) {
                DesktopScene scene(scenario(), options);
                pose(scene);
                return settingsWindow ? scene.renderSettingsWindow() : scene.render();
            }};
}

void openPanel(DesktopScene& scene) {
    scene.app().toggle();
    scene.settle();
}

}  // namespace

std::vector<Shot> desktopShots() {
    std::vector<Shot> shots;
    shots.push_back(onDesktop("desktop-panel", &sim::Scenario::defaultDesktop, openPanel));
    // Hidden from the open panel: the icon leaves the bar and the panel comes back.
    shots.push_back(
        onDesktop("desktop-after-hide", &sim::Scenario::defaultDesktop, [](DesktopScene& scene) {
            openPanel(scene);
            if (auto item = scene.itemOf(tempo)) scene.model().toggleVisibility(*item);
            scene.settle();
        }));
    // Opened from the panel: the panel closes and the item's menu drops down.
    shots.push_back(
        onDesktop("desktop-item-menu", &sim::Scenario::defaultDesktop, [](DesktopScene& scene) {
            openPanel(scene);
            if (auto item = scene.itemOf(clipjar)) scene.model().open(*item);
            scene.settle();
        }));
    // Without the permission the panel asks for it; its button opens the settings.
    shots.push_back(onDesktop("desktop-permission", &sim::Scenario::untrustedDesktop, openPanel));
    shots.push_back(onDesktop(
        "desktop-accessibility-settings", &sim::Scenario::untrustedDesktop,
        [](DesktopScene& scene) {
            openPanel(scene);
            scene.model().permissions();
            scene.settle();
        },
        /*settingsWindow=*/true));
    return shots;
}

}  // namespace velomar::shots
