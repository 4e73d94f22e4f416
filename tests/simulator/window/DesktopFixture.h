#pragma once

#include "platform/Image.h"
#include "simulator/window/DesktopSnapshot.h"
#include "simulator/window/DesktopView.h"
#include "simulator/window/DesktopWindow.h"
#include "support/SimWorld.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velomar::test {

// Tempo, the focus timer of the shipped desktop: the application most tests act on.
inline constexpr ProcessID tempo = 501;

// The shipped desktop with Velomar's icon in its menu bar (an action that counts its
// clicks), shown in a desktop window at full size.
class DesktopFixture : public ::testing::Test {
protected:
    explicit DesktopFixture(sim::Scenario scenario = sim::Scenario::defaultDesktop())
        : world(std::move(scenario)),
          icon(world.platform.statusBar.createStatusItem(squareStatusItemLength)) {
        icon->button()->setImage(
            Image{std::string(velomarMarkImageName), Size{20, 20}, true, {}, nullptr});
        icon->button()->setAction([this] { ++iconClicks; });
        window = std::make_unique<sim::DesktopWindow>(world.desktop);
        window->fitTo(QSize(4000, 4000));
        world.runUntilIdle();
    }

    sim::DesktopView& view() { return *window->view(); }
    QPoint viewPoint(Point p) { return view().mapping().toView(p).toPoint(); }
    QPoint centreOf(const Rect& frame) { return viewPoint({frame.midX(), frame.midY()}); }
    Rect iconFrame() { return world.desktop.ownStatusWindows().front().frame; }

    // A click as a person makes it, then whatever it started on the main scheduler.
    void click(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(&view(), Qt::LeftButton, modifiers, at);
        world.runUntilIdle();
    }

    SimWorld world;
    StatusItemRef icon;
    int iconClicks = 0;
    std::unique_ptr<sim::DesktopWindow> window;
};

}  // namespace velomar::test
