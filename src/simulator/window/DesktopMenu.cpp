/*
 * Turns the simulated desktop's current state into menu actions and sends each choice back to it.
 * The submenus and the display action are created once; their entries, text and enabled state are
 * read from the desktop at construction, whenever the menu is about to show, and after the display
 * is toggled.
 */
#include "simulator/window/DesktopMenu.h"

#include "simulator/SimDesktop.h"

namespace velomar::sim {

namespace {

// The external display of the shipped two-screen desktop: a 2560 × 1440 display
// right of the primary one, top edges aligned.
Screen externalDisplayBeside(const Screen& primary) {
    // Screen frames here have y growing upwards, so equal top edges mean equal maxY: beside a
    // primary 982 high at y 0, the new frame starts at 982 - 1440 = -458.
    constexpr double width = 2560, height = 1440;
    return Screen{Rect(primary.frame.maxX(), primary.frame.maxY() - height, width, height),
                  {},
                  std::nullopt,
                  std::nullopt};
}

}  // namespace

DesktopMenu::DesktopMenu(sim::SimDesktop& desktop, QWidget* parent)
    : QMenu(QStringLiteral("Desktop"), parent),
      desktop_(desktop),
      launch_(addMenu(QStringLiteral("Launch"))),
      quit_(addMenu(QStringLiteral("Quit"))),
      hang_(addMenu(QStringLiteral("Hang"))),
      display_(addAction(QString())) {
    setObjectName(QStringLiteral("desktopMenu"));
    launch_->setObjectName(QStringLiteral("launchMenu"));
    quit_->setObjectName(QStringLiteral("quitMenu"));
    hang_->setObjectName(QStringLiteral("hangMenu"));
    display_->setObjectName(QStringLiteral("externalDisplayAction"));
    connect(display_, &QAction::triggered, this, &DesktopMenu::toggleExternalDisplay);
    connect(this, &QMenu::aboutToShow, this, &DesktopMenu::rebuild);
    rebuild();
}

void DesktopMenu::rebuild() {
    launch_->clear();
    quit_->clear();
    hang_->clear();
    for (const auto& app : desktop_.applications()) {
        const QString name = QString::fromStdString(app.name);
        // The actions outlive this loop, so they capture the pid by value and not the loop's
        // reference.
        const ProcessID pid = app.pid;
        if (!app.running) {
            launch_->addAction(name, this, [this, pid] { desktop_.relaunch(pid); });
            continue;
        }
        quit_->addAction(name, this, [this, pid] { desktop_.quit(pid); });
        QAction* hang = hang_->addAction(name);
        hang->setCheckable(true);
        hang->setChecked(app.hangs);
        // The call sets three flags at once; the two without a menu entry are passed as they were
        // at the last rebuild, from the captured copy.
        connect(hang, &QAction::triggered, this, [this, app](bool hangs) {
            desktop_.setApplicationFaults(app.pid, hangs, app.ignoresEvents, app.refusesDrag);
        });
    }
    launch_->setEnabled(!launch_->isEmpty());
    quit_->setEnabled(!quit_->isEmpty());
    hang_->setEnabled(!hang_->isEmpty());
    display_->setText(desktop_.screens().size() > 1 ? QStringLiteral("Remove External Display")
                                                    : QStringLiteral("Add External Display"));
    display_->setEnabled(!desktop_.screens().empty());
}

void DesktopMenu::toggleExternalDisplay() {
    const auto screens = desktop_.screens();
    if (screens.size() > 1) {
        // Screens go from the end of the list, so the primary one, at the front, stays.
        desktop_.removeScreen(screens.size() - 1);
    } else if (!screens.empty()) {
        desktop_.addScreen(externalDisplayBeside(screens.front()));
    }
    rebuild();
}

}  // namespace velomar::sim
