/*
 * Checks the desktop window from both sides: mouse and screen reader input has to reach the
 * simulated desktop, and changes to the desktop have to reach the picture. Tests take frames in
 * desktop coordinates, turn them into view points through the view's mapping and then click, drag
 * or press. The view draws from a snapshot that is renewed by notifications, so a change shows
 * only after the world has run. Two further fixtures start from other scenarios, one with
 * Velomar's icon off the screen and one with it behind the camera housing.
 */
#include "simulator/window/DesktopFixture.h"
#include "support/AccessibilityEvents.h"
#include "support/ToolTips.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace velomar::test {
namespace {

using namespace std::chrono_literals;

using DesktopWindowTest = DesktopFixture;

// Looks at what the view last took in, not at the desktop itself, so it can still be true for an
// application that has just quit.
bool shows(const sim::DesktopSnapshot& snapshot, ProcessID pid) {
    return std::any_of(snapshot.items.begin(), snapshot.items.end(),
                       [&](const auto& item) { return item.window.appPid == pid; });
}

TEST_F(DesktopWindowTest, ClickingVelomarsIconRunsItsButtonsAction) {
    // Hit testing on the snapshot takes desktop coordinates, while the mouse click below needs the
    // same point in view coordinates.
    const auto* mine = view().snapshot().itemAt({iconFrame().midX(), iconFrame().midY()});
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(sim::showsVelomarMark(*mine));

    click(centreOf(iconFrame()));
    EXPECT_EQ(iconClicks, 1);
    // Velomar's own icon runs its action instead of opening a simulated menu as other
    // applications' icons do.
    EXPECT_FALSE(world.desktop.openMenu().has_value());
}

TEST_F(DesktopWindowTest, ClickingAnotherIconOpensItsMenuUnderItUntilAClickElsewhere) {
    const Rect item = world.frameOf(tempo);
    click(centreOf(item));
    ASSERT_TRUE(world.desktop.openMenu().has_value());
    EXPECT_EQ(world.desktop.openMenu()->pid, tempo);
    const QRectF menu = view().menuRect();
    ASSERT_FALSE(menu.isEmpty());
    // The menu rectangle is in view pixels, so the item's frame goes through the mapping before
    // the two are compared.
    EXPECT_GE(menu.top(), view().mapping().toView(item).bottom());
    EXPECT_NEAR(menu.left(), view().mapping().toView(item).left(), 1);

    click(viewPoint({300, 500}));  // the wallpaper
    EXPECT_FALSE(world.desktop.openMenu().has_value());
    EXPECT_TRUE(view().menuRect().isEmpty());

    // Clicking the open item again closes its menu; choosing "Quit Tempo" quits it.
    click(centreOf(item));
    // Three clicks on the same icon open, close and reopen the menu, so it is open again when its
    // entries are read.
    click(centreOf(item));
    EXPECT_FALSE(world.desktop.openMenu().has_value());
    click(centreOf(item));
    // A copy, since choosing an entry quits the application the menu belongs to.
    const auto entries = world.desktop.openMenu()->entries;
    ASSERT_EQ(entries.back(), "Quit Tempo");
    click(view().menuEntryRect(static_cast<int>(entries.size()) - 1).center().toPoint());
    EXPECT_FALSE(world.desktop.isRunning(tempo));
    EXPECT_FALSE(shows(view().snapshot(), tempo));
}

TEST_F(DesktopWindowTest, APressFromThePanelShowsTheSameMenu) {
    // The press goes through the accessibility service, not the view, so the view can learn of the
    // menu only from the desktop.
    world.platform.accessibility.performAction(world.desktop.statusItemElement(tempo, 0),
                                               "AXPress");
    EXPECT_TRUE(view().menuRect().isEmpty()) << "shown on the desktop's notification";
    world.runUntilIdle();
    ASSERT_TRUE(view().snapshot().menu.has_value());
    EXPECT_EQ(view().snapshot().menu->pid, tempo);
    EXPECT_FALSE(view().menuRect().isEmpty());
}

TEST_F(DesktopWindowTest, TheHousingAndWhatIsOffScreenTakeNoClicks) {
    click(viewPoint({756, 10}));  // the middle of the camera housing
    EXPECT_FALSE(world.desktop.openMenu().has_value());
    // The housing spans x 664 to 664 + 184 = 848, which puts its middle at 756. Hit testing finds
    // no icon there, nor at x -50, left of the screen.
    EXPECT_EQ(view().snapshot().itemAt({756, 10}), nullptr);
    EXPECT_EQ(view().snapshot().itemAt({-50, 10}), nullptr);
    ASSERT_EQ(view().snapshot().housings.size(), 1u);
    EXPECT_EQ(view().snapshot().housings[0], Rect(664, 0, 184, 38));
}

TEST_F(DesktopWindowTest, ACommandDragMovesAnIconLikeASyntheticDrag) {
    const Rect item = world.frameOf(tempo);
    const Rect clock = world.frameOf(310, 0);
    // Qt reports the Command key as ControlModifier on macOS. The crowded desktop test drags with
    // MetaModifier, so the view has to accept either.
    QTest::mousePress(&view(), Qt::LeftButton, Qt::ControlModifier, centreOf(item));
    QTest::mouseMove(&view(), viewPoint({1000, 15}));
    world.runUntilIdle();
    EXPECT_TRUE(world.desktop.statusWindowOf(tempo, 0)->lifted);
    // The icon was taken hold of at its centre, so its centre follows the pointer to x 1000.
    EXPECT_EQ(world.desktop.statusWindowOf(tempo, 0)->frame.midX(), 1000);
    // Dropped on the left half of the clock: right of the other system items.
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::ControlModifier,
                        viewPoint({clock.minX() + 10, 15}));
    world.runUntilIdle();
    const auto moved = world.desktop.statusWindowOf(tempo, 0);
    EXPECT_FALSE(moved->lifted);
    // The drop point lies 10 points inside the clock, yet the icon ends flush against the clock's
    // left edge: the pointer picks the slot, not the final position.
    EXPECT_EQ(moved->frame.maxX(), clock.minX());
    // A press and release that form a drag must not count as a click on the icon as well.
    EXPECT_FALSE(world.desktop.openMenu().has_value());
}

TEST_F(DesktopWindowTest, RepaintsWhatTheDesktopAnnounces) {
    world.desktop.quit(tempo);
    EXPECT_TRUE(shows(view().snapshot(), tempo)) << "not before the notification";
    world.runUntilIdle();
    EXPECT_FALSE(shows(view().snapshot(), tempo));

    // A timed change shows up on time, with nobody asking the desktop.
    world.addApp(R"({"pid": 900, "statusItems": [{"title": "Soon gone"}], "quitsAtMs": 300})");
    world.runUntilIdle();
    EXPECT_TRUE(shows(view().snapshot(), 900));
    // Moves the clock to the moment the application quits; the view has to catch up without any
    // call that reads the desktop first.
    world.advance(300ms);
    EXPECT_FALSE(shows(view().snapshot(), 900));
}

TEST_F(DesktopWindowTest, ScalesDownToFitASmallerDisplayAndStillHitsTheRightIcon) {
    EXPECT_EQ(view().mapping().scale(), 1);
    // The fixture fits the window to 4000 by 4000, which leaves the scale at 1; this smaller size
    // forces it down.
    window->fitTo(QSize(800, 600));
    const double scale = view().mapping().scale();
    EXPECT_LT(scale, 0.6);
    EXPECT_LE(view().width(), 800);
    EXPECT_LE(view().height(), 600);

    const QRect global = window->globalRectOf(iconFrame());
    EXPECT_NEAR(global.width(), 24 * scale, 2);  // widened to whole pixels
    // Maps the icon's centre to the display in a second way, through the view, and expects it
    // inside the rectangle the window reports.
    EXPECT_TRUE(global.contains(view().mapToGlobal(centreOf(iconFrame()))));
    click(centreOf(iconFrame()));
    EXPECT_EQ(iconClicks, 1);

    // A wider arrangement scales further down.
    world.desktop.addScreen(Screen{Rect(1512, -458, 2560, 1440), {}, std::nullopt, std::nullopt});
    world.runUntilIdle();
    // The desktop now reaches from x 0 to 1512 + 2560 = 4072, so 800 pixels allow a scale of only
    // about 0.2.
    EXPECT_LT(view().mapping().scale(), scale);
    EXPECT_LE(view().width(), 800);
}

// The desktop window's menu bar as a screen reader walks it.
QAccessibleInterface* menuBar(sim::DesktopView& view) {
    // Searches the view's direct children by role and returns null when none is a menu bar.
    QAccessibleInterface* desktop = QAccessible::queryAccessibleInterface(&view);
    for (int index = 0; index < desktop->childCount(); ++index) {
        if (desktop->child(index)->role() == QAccessible::MenuBar) return desktop->child(index);
    }
    return nullptr;
}

QAccessibleInterface* iconNamed(QAccessibleInterface* bar, const QString& name) {
    // Accepts a null bar so that the result of menuBar can be passed straight in; a missing bar
    // and a missing icon then both end as null.
    if (bar == nullptr) return nullptr;
    for (int index = 0; index < bar->childCount(); ++index) {
        if (bar->child(index)->text(QAccessible::Name) == name) return bar->child(index);
    }
    return nullptr;
}

TEST_F(DesktopWindowTest, VelomarsIconShowsTheToolTipItsButtonHasNow) {
    icon->button()->setToolTip("Menü çubuğunuz, tek listede.");
    // The button's new tool tip reaches the view only through the desktop's notification, so the
    // world has to run before the tip is asked for.
    world.runUntilIdle();
    auto toolTipAt = [&](QPoint point) { return test::toolTipAt(view(), point); };
    EXPECT_EQ(toolTipAt(centreOf(iconFrame())), "Menü çubuğunuz, tek listede.");
    // A language change renews it.
    icon->button()->setToolTip("Your menu bar, in one list.");
    world.runUntilIdle();
    EXPECT_EQ(toolTipAt(centreOf(iconFrame())), "Your menu bar, in one list.");
    // Tempo's help is its tool tip; the wallpaper has none.
    EXPECT_EQ(toolTipAt(centreOf(world.frameOf(tempo))), "Focus timer");
    EXPECT_EQ(toolTipAt(viewPoint({300, 500})), "");
    // Qt shows one tool tip for the whole application, so a tip left open could carry over into
    // the next test.
    QToolTip::hideText();
}

TEST_F(DesktopWindowTest, AScreenReaderFindsEveryIconOfTheMenuBarAndPressesIt) {
    icon->button()->setAccessibilityLabel("Velomar — menü öğeleri");
    icon->button()->setToolTip("Menü çubuğunuz, tek listede.");
    world.runUntilIdle();
    QAccessibleInterface* bar = menuBar(view());
    ASSERT_NE(bar, nullptr);
    // Every icon on the screen, by label, else title, else application name.
    std::vector<QString> names;
    for (int index = 0; index < bar->childCount(); ++index) {
        QAccessibleInterface* item = bar->child(index);
        EXPECT_EQ(item->role(), QAccessible::Button);
        EXPECT_EQ(item->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});
        names.push_back(item->text(QAccessible::Name));
    }
    // Samples of the naming order: Velomar's label wins over its application name, and "25:00" is
    // Tempo's title, as the press further down confirms.
    for (const char* name :
         {"Velomar — menü öğeleri", "25:00", "Wi-Fi", "dw", "Weather", "Keystroke overlay"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), QString::fromUtf8(name)), names.end())
            << name;
    }
    QAccessibleInterface* velomar = iconNamed(bar, "Velomar — menü öğeleri");
    ASSERT_NE(velomar, nullptr);
    // The tool tip serves as the description and leaves the name to the label, so a reader can
    // tell the two apart.
    EXPECT_EQ(velomar->text(QAccessible::Description), "Menü çubuğunuz, tek listede.");
    EXPECT_TRUE(velomar->rect().contains(view().mapToGlobal(centreOf(iconFrame()))));

    velomar->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    world.runUntilIdle();
    EXPECT_EQ(iconClicks, 1);
    // The same press action leads to different results: Velomar's icon ran its callback above,
    // while Tempo's opens a menu.
    iconNamed(bar, "25:00")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    world.runUntilIdle();
    ASSERT_TRUE(world.desktop.openMenu().has_value());
    EXPECT_EQ(world.desktop.openMenu()->pid, tempo);
}

TEST_F(DesktopWindowTest, AScreenReaderHearsWhenVelomarsToolTipChanges) {
    icon->button()->setToolTip("Menü çubuğunuz, tek listede.");
    world.runUntilIdle();
    ASSERT_NE(iconNamed(menuBar(view()), "Velomar"), nullptr);  // no label: the app's name
    // Starts listening after the first tool tip has been delivered, so exactly one change is
    // expected, the one below.
    AccessibilityEvents heard;
    icon->button()->setToolTip("Your menu bar, in one list.");
    world.runUntilIdle();
    EXPECT_EQ(heard.namesOf(QAccessible::DescriptionChanged), std::vector<std::string>{"Velomar"});
}

// Velomar's icon pushed off the left end of the menu bar by a wider icon.
class OffScreenIconTest : public DesktopFixture {
protected:
    // Replaces the default scenario, so Tempo and the other shipped applications are missing here
    // and helpers must not ask for them.
    OffScreenIconTest()
        : DesktopFixture(sim::Scenario::parse(R"({"applications": [
            {"pid": 7, "statusItems": [{"title": "Wide", "width": 1600}]}]})")) {}
};

TEST_F(OffScreenIconTest, TheButtonHasNoPlaceAndThePanelGoesUnderTheMenuBarsEnd) {
    ASSERT_LT(iconFrame().maxX(), 0);
    // Asking by button can come back empty when the icon is out of view. The menu bar's rectangle
    // is still available then and gives the panel a place to go.
    EXPECT_FALSE(window->globalRectOf(*icon->button()).has_value());
    const std::optional<QRect> bar = window->globalMenuBarRect();
    ASSERT_TRUE(bar.has_value());
    const Screen screen = world.platform.screens.screens().front();
    // The expected bar is a strip 24 points high across the first screen's width, converted to
    // display coordinates by the same window.
    EXPECT_EQ(*bar, window->globalRectOf(Rect(0, 0, screen.frame.width(), 24)));
}

// On the crowded desktop Velomar's icon starts behind the housing, out of reach; a
// person frees it as on a Mac, by Command-dragging a wide icon from its right to the
// far left, which moves everything in between to the right.
class CrowdedDesktopTest : public DesktopFixture {
protected:
    CrowdedDesktopTest() : DesktopFixture(sim::Scenario::crowdedNotchDesktop()) {}
};

TEST_F(CrowdedDesktopTest, ACommandDragFreesVelomarsIconFromBehindTheHousing) {
    const Rect housing = view().snapshot().housings.at(0);
    // The frame has to lie wholly inside the housing, or the click below could reach a visible
    // part of the icon.
    ASSERT_TRUE(housing.contains(iconFrame()));
    click(centreOf(iconFrame()));
    EXPECT_EQ(iconClicks, 0) << "the housing covers it";

    const Rect clock = world.frameOf(310, 0);
    QTest::mousePress(&view(), Qt::LeftButton, Qt::MetaModifier, centreOf(clock));
    // A move between press and release turns the gesture into a drag; the icon then lands at x 20,
    // where the button is released, not at 300.
    QTest::mouseMove(&view(), viewPoint({300, 15}));
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::MetaModifier, viewPoint({20, 15}));
    world.runUntilIdle();

    // Reads the frame afresh, since the drag has moved the icon: it must now begin at or beyond
    // the housing's right edge.
    EXPECT_GE(iconFrame().minX(), housing.maxX());
    click(centreOf(iconFrame()));
    EXPECT_EQ(iconClicks, 1);
}

}  // namespace
}  // namespace velomar::test
