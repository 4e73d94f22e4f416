#pragma once

#include <QWidget>

namespace velomar::sim {
class SimDesktop;
}

namespace velomar::sim {

class ToggleSwitch;

// The Accessibility pane of the simulated System Settings: Velomar with a switch
// that grants or withdraws the permission on the desktop, as a person would.
class AccessibilitySettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit AccessibilitySettingsWindow(sim::SimDesktop& desktop, QWidget* parent = nullptr);

    // Shows the desktop's trust as it is now.
    void sync();
    ToggleSwitch* velomarSwitch() const { return switch_; }

private:
    sim::SimDesktop& desktop_;
    ToggleSwitch* switch_;
};

}  // namespace velomar::sim
