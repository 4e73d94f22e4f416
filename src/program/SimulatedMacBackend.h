#pragma once

#include "macos/MacMenuBar.h"
#include "macos/services/MacPlatform.h"
#include "program/Backend.h"
#include "simulator/RealTimeClock.h"
#include "simulator/Scenario.h"
#include "simulator/SimDesktop.h"
#include "simulator/window/DesktopWindow.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velomar {

class Dispatch;
class LoginItemService;
class ProcessEnvironment;
class Random;
class VelomarStorage;

// The simulated Mac on this machine: the desktop from a scenario on the real-time
// clock, shown in its desktop window, with the Mac's menu bar over it. Everything
// macOS would provide comes from the simulation; the process, its files, its
// languages and launch at login are this Linux machine's own.
class SimulatedMacBackend final : public Backend {
public:
    // The references must outlive the backend. `storage` is built over `process`.
    SimulatedMacBackend(sim::Scenario scenario, Dispatch& dispatch, ProcessEnvironment& process,
                        LoginItemService& loginItems, Random& random, VelomarStorage& storage);

    void start(std::function<void()> prepare, std::function<void()> ready) override;
    MacPlatform& platform() override { return platform_; }
    MenuBar& menuBar() override { return menuBar_; }
    std::optional<QRect> anchorOf(const StatusBarButton& button) const override;
    std::optional<QRect> menuBarRect() const override;

private:
    sim::RealTimeClock clock_;
    sim::SimDesktop desktop_;
    MacPlatform platform_;
    MacMenuBar menuBar_;
    // What start() was given, and its steps, which die with the backend.
    std::function<void()> prepare_;
    std::function<void()> ready_;
    QObject steps_;
    // Built by start(), in a step of its own.
    std::unique_ptr<sim::DesktopWindow> window_;
};

}  // namespace velomar
