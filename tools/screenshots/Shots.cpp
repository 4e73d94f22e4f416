/*
 * Builds the list of panel pictures as named closures, and no scene exists until one of them is
 * called. Each call then makes a fresh scene for the requested language and palette, runs the pose
 * on it and renders the result, so one pose's changes to its model do not carry into the next
 * picture. A pose drives the simulated world, the model or the real widgets, depending on which
 * state it needs. The order inside a pose matters: the world is set up before the model reads it,
 * and the list is filled before a row is pointed at.
 */
#include "Shots.h"

#include "PanelScene.h"
#include "views/ItemListView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <string>

namespace velomar::shots {
namespace {

// A menu bar worth showing: icons, one without, a long name, and a hidden item (its
// frame lies off every screen).
constexpr std::string_view desktop = R"({"applications":[
  {"pid":101,"bundleIdentifier":"com.example.clock","name":"Saat","icon":"preferences-system-time","statusItems":[{"title":"Saat"}]},
  {"pid":102,"bundleIdentifier":"com.example.wifi","name":"Wi-Fi","icon":"network-wireless","statusItems":[{"title":"Ağ durumu"}]},
  {"pid":103,"bundleIdentifier":"com.example.battery","name":"Pil","icon":"battery-full-charged","statusItems":[{"title":"Pil"}]},
  {"pid":104,"bundleIdentifier":"com.example.terminal","name":"Terminal","icon":"utilities-terminal","statusItems":[{"title":"Oturumlar"}]},
  {"pid":105,"bundleIdentifier":"com.example.sync","name":"Bulut Eşitleme","statusItems":[{"title":"Eşitleme durumu"}]},
  {"pid":106,"bundleIdentifier":"com.example.long","name":"Çok Uzun Adlı Bir Menü Çubuğu Yardımcı Uygulaması","icon":"preferences-desktop-display","statusItems":[{"title":"Ekranlar, çözünürlük ve gece vardiyası ayarları burada"}]},
  {"pid":107,"bundleIdentifier":"com.example.volume","name":"Ses","icon":"audio-volume-high","statusItems":[{"title":"Ses düzeyi","dx":-3000}]}
]})";

// These ids repeat the bundle identifier and the status item's title from the scenario above, not
// the application's name: the terminal's uses "Oturumlar", not "Terminal". Change a title there
// and the id here must follow.
const std::string clockID = "com.example.clock|Saat|0";
const std::string terminalID = "com.example.terminal|Oturumlar|0";

// The closure keeps a view of the scenario, not a copy of its text, so pass only text that lives
// as long as the shot, such as a literal or the constant above. The pose is copied in and must be
// repeatable, since the same shot is rendered once per language and palette.
Shot panel(QString name, std::string_view scenario, std::function<void(PanelScene&)> pose) {
    return {std::move(name), [scenario, pose](const ShotOptions& options) {
                PanelScene scene(scenario, options.language, options.dark);
                pose(scene);
                return scene.render();
            }};
}

// The scan comes first because the favourites refer to items it finds. Settling last lets the
// panel catch up with the model, so a pose can then reach into the list's rows.
void scannedWithFavourites(PanelScene& scene) {
    scene.scan();
    scene.model().favorite(clockID);
    scene.model().favorite(terminalID);
    scene.settle();
}

}  // namespace

std::vector<Shot> panelShots() {
    std::vector<Shot> shots;
    shots.push_back(panel("panel-list", desktop, [](PanelScene& scene) {
        scannedWithFavourites(scene);
        // The pointer rests on the second row.
        ItemListView* list = scene.view().findChild<ItemListView*>("itemList");
        // Rows count from 0, so index 1 is the second. The rectangle is in viewport coordinates,
        // which is why the events below go to the viewport and not to the list itself.
        const QRect second = list->visualRect(list->model()->index(1, 0));
        QTest::mouseMove(list->viewport(), second.center());
        QMouseEvent move(QEvent::MouseMove, QPointF(second.center()),
                         list->viewport()->mapToGlobal(QPointF(second.center())), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // Sent directly, the move is handled before this call returns. It carries no pressed
        // button, so it reads as hovering and not as a drag.
        QCoreApplication::sendEvent(list->viewport(), &move);
    }));
    shots.push_back(panel("panel-keyboard", desktop, [](PanelScene& scene) {
        scannedWithFavourites(scene);
        // The panel as it opens, then one Down in the search field: the highlight (the row
        // Return opens) moves to the second row.
        QApplication::setActiveWindow(&scene.view());
        // A widget gains real focus only in the active window, so activation has to come first.
        scene.view().focusSearchField();
        QTest::keyClick(scene.view().findChild<QLineEdit*>("searchField"), Qt::Key_Down);
    }));
    shots.push_back(panel("panel-hidden-list", desktop, [](PanelScene& scene) {
        scannedWithFavourites(scene);
        // The scenario's hidden item is the volume one, moved aside by its dx of -3000.
        scene.model().setHiddenOnly(true);
    }));
    shots.push_back(panel("panel-empty-scanning", "{}", [](PanelScene& scene) {
        // Without the hold, the queued scan could finish before the picture is taken, and the
        // scanning state would be lost.
        scene.holdWork();
        scene.model().refresh();  // the scan is queued, not run
    }));
    // Here the scan has been applied and found no applications, unlike the pending one above.
    shots.push_back(panel("panel-empty", "{}", [](PanelScene& scene) { scene.scan(); }));
    shots.push_back(panel("panel-search", desktop, [](PanelScene& scene) {
        scannedWithFavourites(scene);
        // The query and the error are set together so that one picture covers both.
        scene.model().setQuery("s");
        scene.model().setError("Simge şu anda taşınamıyor. Listeyi yenileyin.");
    }));
    shots.push_back(panel("panel-search-nothing-found", desktop, [](PanelScene& scene) {
        scannedWithFavourites(scene);
        scene.model().setQuery("zzz");
    }));
    struct LoginPose {
        const char* name;
        int status;
    };
    // The login service's statuses: 0 not registered, 1 enabled, 2 approval, 3 not found.
    for (LoginPose pose :
         {LoginPose{"panel-settings-disabled", 0}, LoginPose{"panel-settings-enabled", 1},
          LoginPose{"panel-settings-approval", 2}, LoginPose{"panel-settings-unavailable", 3}}) {
        // The status is copied into the closure because the loop variable is gone by the time the
        // shot is rendered.
        shots.push_back(panel(pose.name, desktop, [status = pose.status](PanelScene& scene) {
            scene.scan();
            sim::LoginSetup login;
            login.status = status;
            // The world gets its login status before the model is told to refresh it; in the other
            // order the model would refresh from the earlier status.
            scene.world().desktop.setLogin(login);
            scene.model().refreshLoginState();
            scene.model().setShowingSettings(true);
        }));
    }
    shots.push_back(panel("panel-permission", desktop, [](PanelScene& scene) {
        // Access is withdrawn before the refresh, and work is not held here, so the refresh is
        // free to run.
        scene.world().desktop.setTrusted(false);
        scene.model().refresh();
    }));
    return shots;
}

}  // namespace velomar::shots
