#include "program/SimulatedMacBackend.h"

#include "platform/Dispatch.h"
#include "platform/ProcessEnvironment.h"
#include "program/StartSteps.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <utility>

namespace velomar {

namespace {

// The simulation's services, but for the process and launch at login. The desktop
// learns the real process id first, so that it knows Velomar's own windows.
MacPlatform adopt(sim::SimDesktop& desktop, ProcessEnvironment& process,
                  LoginItemService& loginItems, Random& random) {
    desktop.setOwnProcessIdentifier(process.processIdentifier());
    const MacPlatform simulated = desktop.platform();
    return MacPlatform{{simulated.dispatch, simulated.statusBar, loginItems, simulated.codeSigning,
                        process, random},
                       simulated.accessibility,
                       simulated.windowServer,
                       simulated.events,
                       simulated.input,
                       simulated.screens,
                       simulated.workspace};
}

// A desktop file's applications may have any ids; the one this process runs under
// is moved aside.
sim::Scenario clearedFor(sim::Scenario scenario, const ProcessEnvironment& process) {
    scenario.freeProcessIdentifier(process.processIdentifier());
    return scenario;
}

}  // namespace

SimulatedMacBackend::SimulatedMacBackend(sim::Scenario scenario, Dispatch& dispatch,
                                         ProcessEnvironment& process, LoginItemService& loginItems,
                                         Random& random, VelomarStorage& storage)
    : desktop_(clearedFor(std::move(scenario), process), clock_, dispatch, random),
      platform_(adopt(desktop_, process, loginItems, random)),
      menuBar_(platform_, storage) {}

// Each step in a turn of the event loop of its own: the fonts (the first text measured
// reads the whole font configuration), the window (its menu bar's icons drawn ahead),
// the window shown and drawn, the application's preparation, then the application.
void SimulatedMacBackend::start(std::function<void()> prepare, std::function<void()> ready) {
    prepare_ = std::move(prepare);
    ready_ = std::move(ready);
    inNextTurn(steps_, [this] {
        (void)QFontMetrics(QGuiApplication::font()).height();
        inNextTurn(steps_, [this] {
            window_ = std::make_unique<sim::DesktopWindow>(desktop_);
            inNextTurn(*window_, [this] {
                window_->show();
                afterFirstDrawn(*window_, [this] {
                    prepare_();
                    inNextTurn(*window_, ready_);
                });
            });
        });
    });
}

std::optional<QRect> SimulatedMacBackend::anchorOf(const StatusBarButton& button) const {
    if (!window_) return std::nullopt;
    return window_->globalRectOf(button);
}

std::optional<QRect> SimulatedMacBackend::menuBarRect() const {
    if (!window_) return std::nullopt;
    return window_->globalMenuBarRect();
}

}  // namespace velomar
