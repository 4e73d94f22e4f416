// velomar_sim_window_preview: renders the desktop window to a PNG file, with Velomar's
// icon in the menu bar, optionally an item's menu open and the Accessibility
// settings window. For looking at the window without a display, and for pictures.
//
//   velomar_sim_window_preview OUT.png [--scenario FILE.json] [--menu PID] [--settings OUT.png]
//                                   [--fit WIDTHxHEIGHT]

#include "macos/services/Accessibility.h"
#include "platform/Image.h"
#include "simulator/Scenario.h"
#include "simulator/SimDesktop.h"
#include "simulator/VirtualTime.h"
#include "simulator/window/AccessibilitySettingsWindow.h"
#include "simulator/window/DesktopSnapshot.h"
#include "simulator/window/DesktopWindow.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <string>

using namespace velomar;

int main(int argc, char** argv) {
    // It only writes files: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(
            stderr,
            "usage: velomar_sim_window_preview OUT.png [--scenario FILE.json] [--menu PID] "
            "[--settings OUT.png] [--fit WIDTHxHEIGHT]\n");
        return 2;
    }
    QString scenarioFile, settingsOut;
    int menuPid = 0;
    QSize fit(100000, 100000);  // full size
    for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == "--scenario") scenarioFile = args[i + 1];
        if (args[i] == "--menu") menuPid = args[i + 1].toInt();
        if (args[i] == "--settings") settingsOut = args[i + 1];
        if (args[i] == "--fit") {
            const QStringList wh = args[i + 1].split(u'x');
            if (wh.size() == 2) fit = QSize(wh[0].toInt(), wh[1].toInt());
        }
    }

    sim::Scenario scenario = sim::Scenario::defaultDesktop();
    if (!scenarioFile.isEmpty()) {
        QFile file(scenarioFile);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(scenarioFile));
            return 2;
        }
        try {
            scenario = sim::Scenario::parse(file.readAll().toStdString());
        } catch (const sim::ScenarioError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
    }
    sim::VirtualTime time;
    sim::SimDesktop desktop(std::move(scenario), time, time);
    // Velomar's own icon, as the application puts it there.
    auto own = desktop.platform().statusBar.createStatusItem(squareStatusItemLength);
    if (own && own->button())
        own->button()->setImage(
            Image{std::string(velomarMarkImageName), Size{20, 20}, true, {}, nullptr});

    sim::DesktopWindow window(desktop);
    window.fitTo(fit);
    if (menuPid != 0) desktop.openMenuOf(menuPid, 0);
    if (!settingsOut.isEmpty()) {
        desktop.platform().workspace.openURL(std::string(accessibilityPrivacySettingsURL));
    }
    time.runUntilIdle();
    window.show();
    QApplication::processEvents();

    if (!window.picture().save(args[1])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    if (!settingsOut.isEmpty() && window.settingsWindow() != nullptr &&
        !window.settingsWindow()->grab().save(settingsOut)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(settingsOut));
        return 1;
    }
    return 0;
}
