#pragma once

#include "platform/Rect.h"
#include "simulator/SimNotifier.h"

#include <QImage>
#include <QMainWindow>

#include <cstddef>
#include <optional>

namespace velomar {
class StatusBarButton;
}

namespace velomar::sim {
class SimDesktop;
}

namespace velomar::sim {

class AccessibilitySettingsWindow;
class DesktopMenu;
class DesktopView;

// The simulated Mac in a window, for a person to see and use on Linux: the desktop
// view, scaled to fit the display, a "Desktop" menu to change the desktop by hand,
// and the Accessibility settings window, shown when the program opens its URL.
// Repaints whenever the desktop announces a change. Main thread only; `desktop`
// must outlive the window.
class DesktopWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DesktopWindow(sim::SimDesktop& desktop, QWidget* parent = nullptr);
    ~DesktopWindow() override;

    // A window-server rectangle (a status item button's frame) in global screen
    // pixels, so a popup can be placed under it.
    QRect globalRectOf(const velomar::Rect& windowServerRect) const;
    // Where the window draws a status item button, in global screen pixels; absent
    // while the button is in no window or its window is on no screen.
    std::optional<QRect> globalRectOf(const StatusBarButton& button) const;
    // The menu bar of the screen that holds it (the first), in global screen pixels;
    // absent without screens.
    std::optional<QRect> globalMenuBarRect() const;

    // Scales the desktop down, never up, so the window fits into `available` pixels.
    void fitTo(QSize available);

    DesktopView* view() const { return view_; }
    DesktopMenu* desktopMenu() const { return menu_; }
    // Null until the program first opens the Accessibility settings.
    AccessibilitySettingsWindow* settingsWindow() const { return settings_; }

    // The window as it looks now, for pictures.
    QImage picture();

private:
    void desktopChanged(sim::DesktopChanges changes);
    void showAccessibilitySettings();
    void refit();

    sim::SimDesktop& desktop_;
    DesktopView* view_;
    DesktopMenu* menu_;
    AccessibilitySettingsWindow* settings_ = nullptr;
    QSize available_;
    std::size_t urlsSeen_ = 0;
    sim::DesktopSubscription subscription_;
};

}  // namespace velomar::sim
