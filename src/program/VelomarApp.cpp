#include "program/VelomarApp.h"

#include "app/AppDelegate.h"
#include "app/qt/PopoverWindow.h"
#include "app/qt/QtApplication.h"
#include "app/qt/SingleInstance.h"
#include "app/qt/TerminationSignals.h"
#include "desktop/DesktopWindow.h"
#include "macos/MacMenuBar.h"
#include "platform/linux/LinuxEnvironmentReader.h"
#include "platform/linux/LinuxProcessEnvironment.h"
#include "platform/linux/XdgAutostartLoginItems.h"
#include "platform/qt/QtDispatch.h"
#include "platform/realtime/SystemRandom.h"
#include "platform/sim/RealTimeClock.h"
#include "platform/sim/Scenario.h"
#include "platform/sim/SimDesktop.h"
#include "settings/VelomarStorage.h"
#include "views/MenuView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace velomar {

namespace {

// The panel inside the popover.
using PanelView = MenuView;

constexpr int exitMalformedDesktop = 2;
constexpr int exitInstanceUnreachable = 1;

void printError(const std::string& line) { std::fprintf(stderr, "velomar: %s\n", line.c_str()); }

// The desktop named by VELOMAR_DESKTOP, else the embedded default; absent after
// reporting a file that cannot be used.
std::optional<sim::Scenario> loadDesktop() {
    const char* file = std::getenv(VelomarApp::desktopVariable);
    if (file == nullptr || *file == '\0') return sim::Scenario::defaultDesktop();
    const std::string prefix = std::string(VelomarApp::desktopVariable) + " " + file + ": ";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        printError(prefix + "cannot be read");
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        return sim::Scenario::parse(text);
    } catch (const sim::ScenarioError& error) {
        printError(prefix + error.what());
    }
    return std::nullopt;
}

std::vector<std::string> argumentsOf(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace

int VelomarApp::main(int argc, char** argv, const Hooks& hooks) {
    const std::vector<std::string> arguments = argumentsOf(argc, argv);
    // Qt sees only the program's name: "--show" is the one start option, and Qt's
    // own options (-platform, -style, ...) are ignored like any other argument.
    int qtArgc = 1;
    QApplication qtApplication(qtArgc, argv);
    if (hooks.started) hooks.started();
    QApplication::setApplicationName("velomar");
    // The panel is the only window; closing it must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    std::optional<sim::Scenario> scenario = loadDesktop();
    if (!scenario) return exitMalformedDesktop;

    SingleInstance instance(SingleInstance::defaultFolder());
    switch (instance.claim()) {
        case SingleInstance::Claim::primary:
            break;
        case SingleInstance::Claim::handedOver:
            return 0;
        case SingleInstance::Claim::unreachable:
            printError("another instance is running but does not answer");
            return exitInstanceUnreachable;
    }
    TerminationSignals termination([] { QCoreApplication::exit(0); });

    QtDispatch dispatch;
    sim::RealTimeClock clock;
    // Temporary file names must not repeat from one run to the next.
    SystemRandom random;
    sim::SimDesktop desktop(std::move(*scenario), clock, dispatch, random);
    // The simulated Mac stands in for what macOS provides; the process, its files
    // and launch at login are this Linux machine's own.
    LinuxProcessEnvironment process(LinuxProcessEnvironment::current(argc, argv));
    desktop.setOwnProcessIdentifier(process.processIdentifier());
    const LinuxEnvironmentReader variables(LinuxEnvironmentReader::currentVariables());
    XdgAutostartLoginItems loginItems(LinuxProcessEnvironment::bundleIdentifierValue,
                                      XdgAutostartLoginItems::currentEnvironment(variables),
                                      random);
    const Platform simulated = desktop.platform();
    Platform platform{simulated.dispatch,
                      simulated.accessibility,
                      simulated.windowServer,
                      simulated.events,
                      simulated.input,
                      simulated.screens,
                      simulated.statusBar,
                      simulated.workspace,
                      loginItems,
                      simulated.codeSigning,
                      process,
                      random};
    VelomarStorage storage(platform.process, platform.random);
    MacMenuBar menuBar(platform, storage);
    QtApplication application;

    desktop::DesktopWindow desktopWindow(desktop);
    desktopWindow.show();

    auto owned = std::make_unique<PopoverWindow>(
        [&desktopWindow](StatusBarButton& button) { return desktopWindow.globalRectOf(button); },
        [&platform, &application](MenuModel& model, QWidget* parent) {
            auto* view = new PanelView(model, platform.process, parent);
            view->setQuitHandler([&application] { application.terminate(); });
            return PopoverContent{view, [view] { view->focusSearchField(); }};
        });

    int status = 0;
    {
        PopoverWindow& popover = *owned;
        AppDelegate delegate(platform, menuBar, storage, application, std::move(owned));
        application.setDelegate(&delegate);
        instance.onReopen = [&application] { application.reopen(); };
        application.finishLaunching();
        if (hooks.launched) hooks.launched(delegate, dispatch.main(), popover);
        status = QApplication::exec();
        instance.onReopen = nullptr;
        application.setDelegate(nullptr);
    }
    return status;
}

}  // namespace velomar
