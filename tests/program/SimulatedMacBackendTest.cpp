#include "program/SimulatedMacBackend.h"

#include "macos/services/Workspace.h"
#include "platform/linux/LinuxProcessEnvironment.h"
#include "platform/qt/QtDispatch.h"
#include "settings/VelomarStorage.h"
#include "support/QtTestApplication.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <unistd.h>

#include <string>

namespace velomar::test {
namespace {

// A desktop file cannot know the id the program will run under: an application of
// the desktop that has it keeps its items under another id, and the id is the
// program's own.
TEST(SimulatedMacBackendTest, AnApplicationWithTheProgramsOwnIdIsMovedAside) {
    qtApplication();
    const ProcessID own = ::getpid();
    SimWorld services;  // launch at login and randomness, from a desktop of its own
    LinuxProcessEnvironment process(LinuxProcessEnvironment::Setup{{"velomar"}, {}, {}, {}});
    VelomarStorage storage(process, services.platform.random);
    QtDispatch dispatch;
    const auto scenario =
        sim::Scenario::parse(R"({"applications": [{"pid": )" + std::to_string(own) +
                             R"(, "name": "Namesake", "statusItems": [{"title": "Clock"}]}]})");

    SimulatedMacBackend backend(scenario, dispatch, process, services.platform.loginItems,
                                services.platform.random, storage);

    bool namesakeRuns = false;
    for (const auto& app : backend.platform().workspace.runningApplications()) {
        if (app->localizedName() == "Namesake") {
            namesakeRuns = true;
            EXPECT_NE(app->processIdentifier(), own);
        }
    }
    EXPECT_TRUE(namesakeRuns);
    EXPECT_EQ(backend.platform().process.processIdentifier(), own);
}

// Nothing is built within start(): the desktop window is built, shown and drawn in turns
// of the event loop, then the application's preparation runs, then the application.
TEST(SimulatedMacBackendTest, StartsInStepsAndBuildsTheApplicationOnceTheDesktopIsDrawn) {
    qtApplication();
    SimWorld services;
    LinuxProcessEnvironment process(LinuxProcessEnvironment::Setup{{"velomar"}, {}, {}, {}});
    VelomarStorage storage(process, services.platform.random);
    QtDispatch dispatch;
    SimulatedMacBackend backend(sim::Scenario::parse("{}"), dispatch, process,
                                services.platform.loginItems, services.platform.random, storage);
    const auto desktopShown = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "desktopWindow" && window->isVisible()) return true;
        }
        return false;
    };

    std::string order;
    backend.start([&] { order += desktopShown() ? "prepare " : "prepare-without-desktop "; },
                  [&] { order += backend.menuBarRect() ? "ready" : "ready-without-menu-bar"; });
    EXPECT_EQ(order, "");
    EXPECT_FALSE(backend.menuBarRect());
    ASSERT_TRUE(processEventsUntil([&] { return order.find("ready") != std::string::npos; }));
    EXPECT_EQ(order, "prepare ready");
}

}  // namespace
}  // namespace velomar::test
