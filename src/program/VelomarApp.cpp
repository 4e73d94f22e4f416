#include "program/VelomarApp.h"

#include "app/AppDelegate.h"
#include "app/qt/PopoverWindow.h"
#include "app/qt/QtApplication.h"
#include "app/qt/SingleInstance.h"
#include "app/qt/TerminationSignals.h"
#include "platform/BundleIdentifier.h"
#include "platform/linux/LinuxEnvironmentReader.h"
#include "platform/linux/LinuxProcessEnvironment.h"
#include "platform/linux/XdgAutostartLoginItems.h"
#include "platform/qt/QtDispatch.h"
#include "platform/realtime/SystemRandom.h"
#include "program/ItemMenuPlace.h"
#include "program/SessionTrayBackend.h"
#include "program/SimulatedMacBackend.h"
#include "settings/VelomarStorage.h"
#include "simulator/Scenario.h"
#include "views/MenuView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velomar {

namespace {

// The panel inside the popover.
using PanelView = MenuView;

constexpr int exitMalformedDesktop = 2;
constexpr int exitInstanceUnreachable = 1;

void printError(const std::string& line) { std::fprintf(stderr, "velomar: %s\n", line.c_str()); }

// The desktop the file names; absent after reporting a file that cannot be used.
std::optional<sim::Scenario> loadDesktop(const std::string& file) {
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

}  // namespace

int VelomarApp::main(int argc, char** argv, const Hooks& hooks) {
    // Qt sees only the program's name: "--show" is the one start option, and Qt's
    // own options (-platform, -style, ...) are ignored like any other argument.
    int qtArgc = 1;
    QApplication qtApplication(qtArgc, argv);
    if (hooks.started) hooks.started();
    QApplication::setApplicationName("velomar");
    // The desktop entry's name: Wayland compositors match windows to it by application id.
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(velomarBundleIdentifier.data(), velomarBundleIdentifier.size()));
    // On Wayland a popup needs a window of ours to belong to, and the panel has none: it
    // is a window of its own there, and items' menus are popups of it.
    const PopoverWindow::Kind panelKind =
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
            ? PopoverWindow::Kind::window
            : PopoverWindow::Kind::popup;
    // The panel is the only window; closing it must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // A desktop file named wins; else the real session's tray when a session bus
    // answers; else the embedded simulated Mac.
    const LinuxEnvironmentReader variables(LinuxEnvironmentReader::currentVariables());
    const auto variable = [&variables](const char* name) { return variables.value(name); };
    std::optional<sim::Scenario> scenario;
    const std::string desktopFile = variable(desktopVariable).value_or("");
    if (!desktopFile.empty()) {
        scenario = loadDesktop(desktopFile);
        if (!scenario) return exitMalformedDesktop;
    } else if (!SessionTrayBackend::sessionBusAnswers(variable)) {
        printError("no session bus; showing the simulated Mac");
        scenario = sim::Scenario::defaultDesktop();
    }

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
    // Temporary file names must not repeat from one run to the next.
    SystemRandom random;
    LinuxProcessEnvironment process(LinuxProcessEnvironment::current(argc, argv));
    XdgAutostartLoginItems loginItems(std::string(velomarBundleIdentifier),
                                      XdgAutostartLoginItems::currentEnvironment(variables),
                                      random);
    VelomarStorage storage(process, random);
    std::unique_ptr<Backend> backend;
    if (scenario) {
        backend = std::make_unique<SimulatedMacBackend>(std::move(*scenario), dispatch, process,
                                                        loginItems, random, storage);
    } else {
        backend = std::make_unique<SessionTrayBackend>(dispatch, process, loginItems, random,
                                                       storage, variable);
    }
    Platform& platform = backend->platform();
    QtApplication application;

    std::unique_ptr<AppDelegate> delegate;
    bool reopenAsked = false;
    instance.onReopen = [&] {
        if (delegate) {
            application.reopen();
        } else {
            reopenAsked = true;
        }
    };
    const auto launch = [&] {
        auto owned = std::make_unique<PopoverWindow>(
            [&backend](StatusBarButton& button) { return backend->anchorOf(button); },
            [&platform, &application](MenuModel& model, QWidget* parent) {
                auto* view = new PanelView(model, platform.process, parent);
                view->setQuitHandler([&application] { application.terminate(); });
                return PopoverContent{view, [view] { view->focusSearchField(); }};
            },
            [&backend] { return backend->menuBarRect(); }, panelKind);
        PopoverWindow& popover = *owned;
        if (panelKind == PopoverWindow::Kind::window)
            popover.setHoldsItemMenus(backend->holdMenusIn(popover, &ItemMenuPlace::over));
        delegate = std::make_unique<AppDelegate>(platform, backend->menuBar(), storage, application,
                                                 std::move(owned));
        application.setDelegate(delegate.get());
        application.finishLaunching();
        // A second launch while this one was starting is answered now.
        if (std::exchange(reopenAsked, false)) application.reopen();
        const StatusItemRef& own = delegate->statusItem();
        backend->setOwnButton(own ? own->button() : nullptr);
        if (hooks.launched) hooks.launched(*delegate, dispatch.main(), popover);
    };
    // The panel's fonts and artwork are read ahead, in a step of their own: building the
    // application is then short.
    backend->start([&qtApplication] { MenuView::prepare(qtApplication.devicePixelRatio()); },
                   launch);

    const int status = QApplication::exec();
    instance.onReopen = nullptr;
    application.setDelegate(nullptr);
    backend->setOwnButton(nullptr);
    delegate.reset();
    return status;
}

}  // namespace velomar
