/*
 * Shows the simulated desktop in a main window and keeps it in step with the desktop's
 * announcements. The constructor builds view and menu, sizes the window and then subscribes; from
 * there desktopChanged() decides from the change flags what to refresh, refit, rebuild or sync.
 * The globalRectOf() overloads and globalMenuBarRect() go the other way, from desktop coordinates
 * through the view's mapping to global pixels. The view's snapshot is the shared state behind
 * scaling and the menu bar rectangle, so it has to be refreshed before either is computed.
 */
#include "simulator/window/DesktopWindow.h"

#include "macos/services/Accessibility.h"
#include "macos/services/ScreenGeometry.h"
#include "platform/StatusBar.h"
#include "simulator/SimDesktop.h"
#include "simulator/window/AccessibilitySettingsWindow.h"
#include "simulator/window/DesktopMenu.h"
#include "simulator/window/DesktopView.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace velomar::sim {

namespace {

// Room the window frame and the window's own menu bar take around the desktop.
constexpr QSize chrome(24, 80);

}  // namespace

DesktopWindow::DesktopWindow(sim::SimDesktop& desktop, QWidget* parent)
    : QMainWindow(parent),
      desktop_(desktop),
      view_(new DesktopView(desktop, this)),
      menu_(new DesktopMenu(desktop, this)) {
    setObjectName(QStringLiteral("desktopWindow"));
    setWindowTitle(QStringLiteral("Simulated Mac"));
    setCentralWidget(view_);
    menuBar()->addMenu(menu_);
    // URLs opened before the window existed are not this window's to answer.
    urlsSeen_ = desktop_.openedURLs().size();
    // Comes after the view and menu bar are in place, because adjustSize() at the end of refit()
    // measures them.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        fitTo(screen->availableGeometry().size());
    }
    view_->prepareItemIcons();
    // Subscribed last, so that a change can only arrive once the view and the menu it updates
    // exist.
    subscription_ =
        desktop_.subscribe([this](sim::DesktopChanges changes) { desktopChanged(changes); });
}

DesktopWindow::~DesktopWindow() = default;

// The mapping yields fractional view pixels; toAlignedRect() rounds outwards, so edges at 10.4 and
// 20.2 become 10 and 21 and nothing drawn is cut off.
QRect DesktopWindow::globalRectOf(const velomar::Rect& windowServerRect) const {
    const QRectF local = view_->mapping().toView(windowServerRect);
    const QPoint origin = view_->mapToGlobal(QPoint(0, 0));
    return local.translated(origin).toAlignedRect();
}

std::optional<QRect> DesktopWindow::globalRectOf(const StatusBarButton& button) const {
    // The button reports its window's frame in screen coordinates (origin bottom-left
    // of the first screen); the window draws in window-server coordinates (origin
    // top-left of the first screen).
    const std::optional<Rect> frame = button.windowFrame();
    const std::vector<Screen> screens = desktop_.platform().screens.screens();
    if (!frame || screens.empty()) return std::nullopt;
    // With a first screen whose maxY is 900, a frame reaching from 876 to 900 comes out with its
    // top at 0, under the upper edge.
    const Rect drawn = frame->flipped(screens.front().frame.maxY());
    const std::vector<Rect> onScreens = ScreenGeometry::of(screens).screens;
    // Touching one screen is enough; a window only partly visible still gets its whole rectangle.
    if (std::none_of(onScreens.begin(), onScreens.end(),
                     [&](const Rect& screen) { return screen.intersects(drawn); })) {
        return std::nullopt;
    }
    return globalRectOf(drawn);
}

std::optional<QRect> DesktopWindow::globalMenuBarRect() const {
    const DesktopSnapshot& snapshot = view_->snapshot();
    if (snapshot.screens.empty()) return std::nullopt;
    // The first screen and the first height belong together, so the snapshot must hold a menu bar
    // height whenever it holds a screen.
    const Rect& screen = snapshot.screens.front();
    return globalRectOf(
        Rect{screen.minX(), screen.minY(), screen.width(), snapshot.menuBarHeights.front()});
}

// The size is remembered so that refit() can run again when the simulated screens change, without
// asking the display.
void DesktopWindow::fitTo(QSize available) {
    available_ = available;
    refit();
}

void DesktopWindow::refit() {
    const Rect bounds = view_->snapshot().bounds();
    // For 1920 x 1080 available pixels the desktop itself gets 1896 x 1000.
    const QSize room = available_ - chrome;
    view_->setScale(
        DesktopMapping::fitScale(QSizeF(bounds.width(), bounds.height()), QSizeF(room)));
    adjustSize();
}

QImage DesktopWindow::picture() { return grab().toImage(); }

void DesktopWindow::desktopChanged(sim::DesktopChanges changes) {
    using namespace sim::desktop_change;
    if ((changes & screens) != 0) {
        // Refreshed before refit(), which reads the new screen bounds from the view's snapshot.
        view_->refresh();
        refit();
    } else {
        view_->refresh();
    }
    if ((changes & (applications | screens)) != 0) menu_->rebuild();
    if ((changes & trust) != 0 && settings_ != nullptr) settings_->sync();
    if ((changes & urls) != 0) {
        const auto opened = desktop_.openedURLs();
        bool privacy = false;
        // Only URLs added since the last look count: with 3 seen and 5 opened, indices 3 and 4 are
        // compared. Several matches still open the settings once.
        for (std::size_t i = urlsSeen_; i < opened.size(); ++i) {
            privacy = privacy || opened[i] == accessibilityPrivacySettingsURL;
        }
        urlsSeen_ = opened.size();
        if (privacy) showAccessibilitySettings();
    }
}

void DesktopWindow::showAccessibilitySettings() {
    // Created on first use and kept, so later openings raise the same window; sync() comes before
    // show() so that it never appears with old values.
    if (settings_ == nullptr) settings_ = new AccessibilitySettingsWindow(desktop_, this);
    settings_->sync();
    settings_->show();
    settings_->raise();
    settings_->activateWindow();
}

}  // namespace velomar::sim
