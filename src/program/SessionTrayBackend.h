#pragma once

#include "platform/Platform.h"
#include "platform/linux/UnsignedCode.h"
#include "program/Backend.h"
#include "tray/TrayWorld.h"

#include <QObject>

#include <functional>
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
// numbers are this machine's own; code is not signed on Linux.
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
    MenuBar& menuBar() override { return tray_.menuBar(); }
    std::optional<QRect> anchorOf(const StatusBarButton& button) const override;

    // Menus opened from the panel appear under this button; before, the tray's default.
    void setOwnButton(const StatusBarButton* button) override;
    // Items' menus open as popups of `window`, at the place given for each.
    bool holdMenusIn(QWidget& window, MenuPlacer placeOf) override;

private:
    UnsignedCode codeSigning_;
    TrayWorld tray_;
    Platform platform_;
    // The start's steps die with the backend.
    QObject steps_;
};

}  // namespace velomar
