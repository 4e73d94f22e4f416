#pragma once

#include <QMenu>

namespace velomar::sim {
class SimDesktop;
}

namespace velomar::sim {

// The "Desktop" menu: what a person does to the simulated Mac to try every failure
// path by hand — launch and quit its applications, make one hang, plug the
// external display in or out.
class DesktopMenu : public QMenu {
    Q_OBJECT
public:
    explicit DesktopMenu(sim::SimDesktop& desktop, QWidget* parent = nullptr);

    // Lists the applications and the display as they are now.
    void rebuild();

    QMenu* launchMenu() const { return launch_; }
    QMenu* quitMenu() const { return quit_; }
    QMenu* hangMenu() const { return hang_; }
    QAction* displayAction() const { return display_; }

private:
    void toggleExternalDisplay();

    sim::SimDesktop& desktop_;
    QMenu* launch_;
    QMenu* quit_;
    QMenu* hang_;
    QAction* display_;
};

}  // namespace velomar::sim
