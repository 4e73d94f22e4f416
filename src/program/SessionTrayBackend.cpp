/*
 * Joins the session bus tray and, where an X display can be opened, an X11 tray into one backend.
 * Construction opens both and combines their menu bars; `start` then schedules the preparation,
 * calls `manage` on the X11 tray and starts the session tray, which is handed `ready`. The session
 * tray's menu bar learns where its menus open through callbacks that work out the place when they
 * are called.
 */
#include "program/SessionTrayBackend.h"

#include "platform/Dispatch.h"
#include "platform/ProcessEnvironment.h"
#include "program/IconOwnerNaming.h"
#include "program/StartSteps.h"
#include "settings/VelomarStorage.h"
#include "tray/naming/DesktopEntries.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <filesystem>
#include <utility>

namespace velomar {

bool SessionTrayBackend::sessionBusAnswers(
    const std::function<std::optional<std::string>(const char*)>& variable) {
    // Without a named bus Qt would ask libdbus to start one for the X display; a
    // session that has none is not one to serve.
    const auto address = variable("DBUS_SESSION_BUS_ADDRESS");
    bool named = address && !address->empty();
    if (!named) {
        const auto runtime = variable("XDG_RUNTIME_DIR");
        std::error_code error;
        // With the error code, a folder that cannot be examined counts as no bus instead of
        // throwing.
        named = runtime && !runtime->empty() &&
                std::filesystem::exists(std::filesystem::path(*runtime) / "bus", error);
    }
    // The order matters: sessionBus() makes the connection, so it must not be reached when no bus
    // is named.
    return named && QDBusConnection::sessionBus().isConnected();
}

std::optional<SessionTrayBackend::X11Tray> SessionTrayBackend::openX11Tray(
    Scheduler& main, int ownPid, const TrayHost& host,
    const std::function<std::optional<std::string>(const char*)>& variable) {
    const auto display = variable("DISPLAY");
    if (!display || display->empty()) return std::nullopt;
    X11Tray x11;
    x11.tray = xembed::SystemTray::connect(display->c_str(), main);
    if (!x11.tray) return std::nullopt;
    // The tray lives on the heap, so this reference and the handler's raw pointers stay good when
    // `x11` is moved out.
    x11.menuBar = std::make_unique<xembed::XEmbedMenuBar>(
        *x11.tray, main, iconOwnerNaming(host.desktopEntries()), ownPid);
    x11.events =
        std::make_unique<QSocketNotifier>(x11.tray->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(x11.events.get(), &QSocketNotifier::activated, x11.events.get(),
                     [tray = x11.tray.get(), events = x11.events.get()] {
                         // A false answer silences the notifier, which would otherwise keep firing
                         // for as long as the descriptor stays readable.
                         if (!tray->dispatch()) events->setEnabled(false);
                     });
    return x11;
}

// Members are built in the order they are declared, and this relies on it: openX11Tray needs the
// host of `tray_`, and `platform_` needs its status bar.
SessionTrayBackend::SessionTrayBackend(
    Dispatch& dispatch, ProcessEnvironment& process, LoginItemService& loginItems, Random& random,
    VelomarStorage& storage, const std::function<std::optional<std::string>(const char*)>& variable)
    : tray_(TrayWorld::Setup{QDBusConnection::sessionBus(), dispatch.main(), random,
                             static_cast<int>(process.processIdentifier()),
                             storage.url(TrayWorld::hiddenFileName),
                             DesktopEntries::applicationFolders(variable)}),
      x11_(openX11Tray(dispatch.main(), static_cast<int>(process.processIdentifier()),
                       tray_.session().host(), variable)),
      platform_{dispatch, tray_.statusBar(), loginItems, codeSigning_, process, random} {
    // Without an X11 tray `combined_` stays null and menuBar() answers the session tray's own.
    if (x11_) {
        combined_ = std::make_unique<CombinedMenuBar>(
            std::vector<MenuBar*>{&tray_.menuBar(), x11_->menuBar.get()}, dispatch.main());
    }
}

// The application prepares in the first turn, while the bus answers are on their way.
void SessionTrayBackend::start(std::function<void()> prepare, std::function<void()> ready) {
    inNextTurn(steps_, std::move(prepare));
    // Icons of programs that found no tray dock as soon as they hear of this one.
    if (x11_) x11_->tray->manage();
    tray_.start(std::move(ready));
}

std::optional<QRect> SessionTrayBackend::anchorOf(const StatusBarButton& button) const {
    const std::optional<Rect> frame = button.windowFrame();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!frame || screen == nullptr) return std::nullopt;
    // Frames of the boundary have their origin at the primary screen's bottom left.
    const QRect primary = screen->geometry();
    // The argument is the y just below the primary screen: 1080 for a screen at y 0 that is 1080
    // high.
    const Rect place = frame->flipped(primary.y() + primary.height());
    return QRect(static_cast<int>(place.minX()), static_cast<int>(place.minY()),
                 static_cast<int>(place.width()), static_cast<int>(place.height()));
}

void SessionTrayBackend::setOwnButton(const StatusBarButton* button) {
    if (button == nullptr) {
        tray_.menuBar().setMenuAnchor(nullptr);
        return;
    }
    // The button is held by plain pointer, so it must outlive this anchor or be replaced first by
    // another call.
    tray_.menuBar().setMenuAnchor([this, button]() -> QPoint {
        if (auto place = anchorOf(*button)) return place->bottomLeft();
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr ? screen->availableGeometry().topRight() : QPoint();
    });
}

bool SessionTrayBackend::holdMenusIn(QWidget& window, MenuPlacer placeOf) {
    // QPointer turns null when the window is destroyed; the host then has no window and `placeOf`
    // is not called.
    tray_.menuBar().setMenuHost(
        [window = QPointer<QWidget>(&window), placeOf = std::move(placeOf)](const std::string& id) {
            return TrayMenuBar::HostedMenu{window.data(), window ? placeOf(*window, id) : QPoint()};
        });
    return true;
}

}  // namespace velomar
