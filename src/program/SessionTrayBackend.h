#pragma once

#include "menubar/CombinedMenuBar.h"
#include "platform/Platform.h"
#include "platform/linux/UnsignedCode.h"
#include "program/Backend.h"
#include "tray/TrayWorld.h"
#include "xembed/SystemTray.h"
#include "xembed/XEmbedMenuBar.h"

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velomar {

class Dispatch;
class LoginItemService;
class ProcessEnvironment;
class Random;
class VelomarStorage;

// The real session of a Linux desktop: the tray's items over the session bus,
// Velomar's own item a tray icon of its own. The process, launch at login and random
// numbers are this machine's own; code is not signed on Linux. Where an X display is
// named ($DISPLAY, XWayland's too), Velomar is also its system tray while no other program
// is, and the icons docked there are listed after the tray's items.
class SessionTrayBackend final : public Backend {
public:
    // Whether a session bus answers: one is named (DBUS_SESSION_BUS_ADDRESS, or the
    // runtime folder's "bus") and Qt connects to it. `variable` reads the environment.
    static bool sessionBusAnswers(
        const std::function<std::optional<std::string>(const char*)>& variable);

    // The references must outlive the backend.
    SessionTrayBackend(Dispatch& dispatch, ProcessEnvironment& process,
                       LoginItemService& loginItems, Random& random, VelomarStorage& storage,
                       const std::function<std::optional<std::string>(const char*)>& variable);

    void start(std::function<void()> prepare, std::function<void()> ready) override;
    Platform& platform() override { return platform_; }
    MenuBar& menuBar() override {
        return combined_ ? static_cast<MenuBar&>(*combined_) : tray_.menuBar();
    }
    std::optional<QRect> anchorOf(const StatusBarButton& button) const override;

    // Menus opened from the panel appear under this button; before, the tray's default.
    void setOwnButton(const StatusBarButton* button) override;
    // Items' menus open as popups of `window`, at the place given for each.
    bool holdMenusIn(QWidget& window, MenuPlacer placeOf) override;

private:
    // Velomar as the X display's system tray, and its icons behind the seam beside the
    // tray's; none without a display.
    struct X11Tray {
        std::unique_ptr<xembed::SystemTray> tray;
        std::unique_ptr<xembed::XEmbedMenuBar> menuBar;
        std::unique_ptr<QSocketNotifier> events;
    };
    // Its icons are named by the desktop entries `host` reads.
    static std::optional<X11Tray> openX11Tray(
        Scheduler& main, int ownPid, const TrayHost& host,
        const std::function<std::optional<std::string>(const char*)>& variable);

    UnsignedCode codeSigning_;
    TrayWorld tray_;
    std::optional<X11Tray> x11_;
    std::unique_ptr<CombinedMenuBar> combined_;
    Platform platform_;
    // The start's steps die with the backend.
    QObject steps_;
};

}  // namespace velomar
