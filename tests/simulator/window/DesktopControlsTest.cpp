/*
 * Drives the simulator's own controls, the accessibility settings window and the desktop menu, and
 * checks that they act on the desktop and follow it. Controls are found by the text a person would
 * see or hear, then clicked or triggered. After a change the tests run the world until idle, so
 * that notifications reach the menus and windows before these are read again.
 */
#include "macos/services/Accessibility.h"
#include "simulator/window/AccessibilitySettingsWindow.h"
#include "simulator/window/DesktopFixture.h"
#include "simulator/window/DesktopMenu.h"

#include <QAbstractButton>
#include <QAction>

#include <gtest/gtest.h>

#include <algorithm>

namespace velomar::test {
namespace {

using DesktopControlsTest = DesktopFixture;

// Returns null when no entry has exactly this text, which the tests also use to show that an entry
// has gone.
QAction* actionNamed(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// Searches nested children too, and matches the accessible name, so the button is found by what a
// screen reader would say.
QAbstractButton* buttonNamed(QWidget* window, const QString& name) {
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (button->accessibleName() == name) return button;
    }
    return nullptr;
}

TEST_F(DesktopControlsTest, OpeningThePrivacyURLShowsASwitchThatGrantsAndWithdrawsTrust) {
    world.platform.workspace.openURL("https://example.com");
    world.runUntilIdle();
    // An ordinary web address must not bring up the settings window; only the privacy address
    // does.
    EXPECT_EQ(window->settingsWindow(), nullptr);

    world.platform.workspace.openURL(std::string(accessibilityPrivacySettingsURL));
    world.runUntilIdle();
    ASSERT_NE(window->settingsWindow(), nullptr);
    EXPECT_TRUE(window->settingsWindow()->isVisible());
    QAbstractButton* velomar = buttonNamed(window->settingsWindow(), "Velomar");
    ASSERT_NE(velomar, nullptr);
    EXPECT_TRUE(velomar->isChecked());

    // The switch starts on, so the first click withdraws trust and the second grants it again.
    QTest::mouseClick(velomar, Qt::LeftButton);
    EXPECT_FALSE(world.desktop.trusted());
    EXPECT_FALSE(world.platform.accessibility.isProcessTrusted());
    QTest::mouseClick(velomar, Qt::LeftButton);
    EXPECT_TRUE(world.desktop.trusted());

    // The switch follows the desktop when something else changes it.
    world.desktop.setTrusted(false);
    // The change comes from the desktop, not from a click, so the switch learns of it only once
    // pending notifications have run.
    world.runUntilIdle();
    EXPECT_FALSE(velomar->isChecked());
}

TEST_F(DesktopControlsTest, TheDesktopMenuLaunchesQuitsHangsAndPlugsTheDisplay) {
    sim::DesktopMenu* menu = window->desktopMenu();
    EXPECT_EQ(menu->title(), "Desktop");

    ASSERT_NE(actionNamed(menu->quitMenu(), "Tempo"), nullptr);
    actionNamed(menu->quitMenu(), "Tempo")->trigger();
    world.runUntilIdle();
    EXPECT_FALSE(world.desktop.isRunning(tempo));
    // Quitting moves Tempo from the quit menu to the launch menu, and the next steps depend on
    // finding it there.
    EXPECT_EQ(actionNamed(menu->quitMenu(), "Tempo"), nullptr);

    ASSERT_NE(actionNamed(menu->launchMenu(), "Tempo"), nullptr);
    actionNamed(menu->launchMenu(), "Tempo")->trigger();
    world.runUntilIdle();
    EXPECT_TRUE(world.desktop.isRunning(tempo));
    // Back with its item, at the left end like any newly launched application's.
    ASSERT_TRUE(world.desktop.statusWindowOf(tempo, 0).has_value());
    EXPECT_EQ(world.desktop.statusWindowOf(tempo, 0)->frame.size.width, 64);

    QAction* hang = actionNamed(menu->hangMenu(), "Tempo");
    ASSERT_NE(hang, nullptr);
    EXPECT_FALSE(hang->isChecked());
    hang->trigger();
    world.runUntilIdle();
    auto apps = world.desktop.applications();
    auto it = std::find_if(apps.begin(), apps.end(), [](const auto& a) { return a.pid == tempo; });
    ASSERT_NE(it, apps.end());
    EXPECT_TRUE(it->hangs);
    // Looked up by name again, so the check reads the entry the menu has now, not the pointer
    // taken before the change.
    EXPECT_TRUE(actionNamed(menu->hangMenu(), "Tempo")->isChecked());

    QAction* display = menu->displayAction();
    EXPECT_EQ(display->text(), "Add External Display");
    display->trigger();
    world.runUntilIdle();
    ASSERT_EQ(world.desktop.screens().size(), 2u);
    // The added screen starts at x 1512 and its bottom edge lies at -458 + 1440 = 982.
    EXPECT_EQ(world.desktop.screens()[1].frame, Rect(1512, -458, 2560, 1440));
    EXPECT_EQ(view().snapshot().screens.size(), 2u);
    EXPECT_EQ(display->text(), "Remove External Display");
    // The same action adds and removes the display, and its text tells which comes next.
    display->trigger();
    world.runUntilIdle();
    EXPECT_EQ(world.desktop.screens().size(), 1u);
}

}  // namespace
}  // namespace velomar::test
