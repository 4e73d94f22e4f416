/*
 * Runs the real application delegate against a simulated world and turns the result into pictures.
 * The constructor builds world, storage, menu bar and desktop window, then launches the delegate
 * with a popover that finds its anchor through that window. Callers change the state through the
 * model or the delegate and call settle(), which moves virtual time and Qt's events on together.
 * The render methods settle once more before they grab the widgets.
 */
#include "DesktopScene.h"

#include "ShotPalette.h"
#include "app/qt/PopoverPlacement.h"
#include "app/qt/PopoverWindow.h"
#include "simulator/window/AccessibilitySettingsWindow.h"
#include "simulator/window/DesktopWindow.h"
#include "views/MenuView.h"

#include <QCoreApplication>
#include <QPainter>

namespace velomar::shots {

DesktopScene::DesktopScene(sim::Scenario scenario, const ShotOptions& options)
    : world_(std::make_unique<test::SimWorld>(std::move(scenario))),
      storage_(std::make_unique<VelomarStorage>(world_->platform.process, world_->platform.random)),
      menuBar_(std::make_unique<MacMenuBar>(world_->platform, *storage_)),
      dark_(options.dark) {
    window_ = std::make_unique<sim::DesktopWindow>(world_->desktop);
    window_->fitTo(QSize(100000, 100000));
    window_->show();

    Platform& platform = world_->platform;
    // Both window callbacks hold a raw pointer to the desktop window, so it must outlive the
    // popover.
    auto popover = std::make_unique<PopoverWindow>(
        [window = window_.get()](StatusBarButton& button) { return window->globalRectOf(button); },
        [&platform](MenuModel& model, QWidget* parent) {
            auto* view = new MenuView(model, platform.process, parent);
            return PopoverContent{view, [view] { view->focusSearchField(); }};
        },
        [window = window_.get()] { return window->globalMenuBarRect(); });
    popover->setPalette(shotPalette(options.dark));
    // The raw pointer is taken before ownership moves to the delegate, and is valid only as long
    // as app_ lives.
    popover_ = popover.get();
    app_ = std::make_unique<AppDelegate>(platform, *menuBar_, *storage_, application_,
                                         std::move(popover));
    // The delegate has to be set and launched before model() is used for the language.
    application_.setDelegate(app_.get());
    app_->applicationDidFinishLaunching();
    model().setLanguage(options.language);
    settle();
}

DesktopScene::~DesktopScene() {
    // The application object outlives the delegate, so it is detached first. Then app_ goes with
    // its popover, and only then the window that the popover's callbacks read.
    application_.setDelegate(nullptr);
    app_.reset();
    window_.reset();
}

std::optional<MenuBarItem> DesktopScene::itemOf(ProcessID pid) {
    for (const MenuBarItem& item : model().visible()) {
        const DiscoveredItem found = MacMenuBar::discovered(item);
        // Items without a known owner are passed over.
        if (found.owner && found.owner->processIdentifier() == pid) return item;
    }
    return std::nullopt;
}

void DesktopScene::settle() {
    // The permission poll repeats while the panel is open, so time advances in steps
    // long enough for a scan's timeouts, a move and the panel's return.
    for (int round = 0; round < 4; ++round) {
        // Four rounds of 300 ms make 1200 ms of virtual time. Qt's events run after each step, so
        // work they start can progress in the next one.
        world_->advance(std::chrono::milliseconds(300));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QImage DesktopScene::render() {
    settle();
    QImage picture = window_->picture();
    const StatusBarButton* button = app_->statusItem() ? app_->statusItem()->button() : nullptr;
    // With the panel closed, or no status item to hang it from, the bare desktop is the picture.
    if (!popover_->isShown() || button == nullptr) return picture;
    const std::optional<QRect> anchor = window_->globalRectOf(*button);
    if (!anchor) return picture;
    // The offscreen screen is smaller than the desktop window, so the popover is placed
    // here the way it opens on a screen the size of the window.
    const QRect inPicture = anchor->translated(-window_->mapToGlobal(QPoint(0, 0)));
    const QRect place = placeBelow(inPicture, popover_->size(), picture.rect());
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Six faint rounded rectangles, from spread 12 down to 2, overlap into a soft shadow that is
    // darkest next to the panel. The top grows by only half the spread, so the shadow seems to
    // fall downwards.
    for (int spread = 12; spread > 0; spread -= 2) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 6));
        painter.drawRoundedRect(QRectF(place).adjusted(-spread, -spread / 2.0, spread, spread),
                                10 + spread, 10 + spread);
    }
    painter.drawPixmap(place.topLeft(), popover_->grab());
    return picture;
}

QImage DesktopScene::renderSettingsWindow() {
    settle();
    sim::AccessibilitySettingsWindow* settings = window_->settingsWindow();
    if (settings == nullptr) return {};
    settings->setPalette(shotPalette(dark_));
    // Lets the palette change reach the widgets before they are grabbed.
    settle();
    return settings->grab().toImage();
}

}  // namespace velomar::shots
