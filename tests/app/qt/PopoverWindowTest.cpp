/*
 * Checks where the popover window opens, how it takes the focus, what closes it and what a screen
 * reader is told. The placement arithmetic is tested first by itself, and the window tests then
 * rely on it for their expected geometry. The fixture builds a popover around a single search
 * field and feeds it a button position the tests can change or remove. Focus and activation arrive
 * through the event loop, so those checks process events until the condition holds or time runs
 * out.
 */
#include "support/QtTestApplication.h"
#include "app/qt/PopoverPlacement.h"
#include "app/qt/PopoverWindow.h"
#include "macos/MacMenuBar.h"
#include "model/MenuModel.h"
#include "settings/VelomarStorage.h"
#include "support/AccessibilityEvents.h"
#include "support/SimWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace velomar::test {
namespace {

// The panel is centred on the anchor with its top at the anchor's lower edge, then pushed back
// inside the available area.
TEST(PlaceBelowTest, HangsCentredBelowTheAnchorAndStaysOnTheScreen) {
    const QSize panel(380, 540);
    const QRect screen(0, 0, 1512, 982);
    struct Case {
        const char* what;
        QRect anchor;
        QRect available;
        QPoint topLeft;
    };
    // For the first case the centre is 700 + 12 = 712, less half of 380 gives 522. Near the right
    // edge 1302 is cut to 1512 - 380 = 1132, near the left edge -168 becomes 0, and too low 924
    // becomes 982 - 540 = 442. If the panel does not fit at all, the left and top edges win, so
    // 300 - 380 = -80 still ends at 0.
    const Case cases[] = {
        {"room on both sides", QRect(700, 0, 24, 24), screen, QPoint(522, 24)},
        {"near the right edge", QRect(1480, 0, 24, 24), screen, QPoint(1132, 24)},
        {"near the left edge", QRect(10, 0, 24, 24), screen, QPoint(0, 24)},
        {"too low to hang below", QRect(700, 900, 24, 24), screen, QPoint(522, 442)},
        {"second screen", QRect(2000, 0, 24, 24), QRect(1512, 0, 1920, 1080), QPoint(1822, 24)},
        {"screen narrower than the panel", QRect(100, 0, 24, 24), QRect(0, 0, 300, 400),
         QPoint(0, 0)},
        {"anchor below a top inset", QRect(700, 30, 24, 24), QRect(0, 38, 1512, 944),
         QPoint(522, 54)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeBelow(c.anchor, panel, c.available), QRect(c.topLeft, panel)) << c.what;
    }
}

// A button somewhere the popover is anchored to; only the locator reads it.
class AnchorButton final : public StatusBarButton {
public:
    void setImage(std::optional<Image>) override {}
    void setTitle(const std::string&) override {}
    void setEnabled(bool) override {}
    void setToolTip(const std::string&) override {}
    void setAccessibilityLabel(const std::string&) override {}
    void setAction(std::function<void()>) override {}
    std::string title() const override { return {}; }
    bool isEnabled() const override { return true; }
    std::string toolTip() const override { return {}; }
    std::string accessibilityLabel() const override { return {}; }
    // No frame is needed, because the fixture's locator answers with its own anchor.
    std::optional<Rect> windowFrame() const override { return std::nullopt; }
};

struct CountingDelegate final : PopoverDelegate {
    void popoverDidClose() override { ++closes; }
    int closes = 0;
};

class PopoverWindowTest : public ::testing::Test {
protected:
    // Qt widgets need the application object, so it must exist before the popover is built.
    PopoverWindowTest() {
        qtApplication();
        makePopover({});
    }

    void makePopover(PopoverWindow::MenuBarLocator locateMenuBar,
                     PopoverWindow::Kind kind = PopoverWindow::Kind::popup) {
        // Destroys the old popover first. Assigning directly would build the new one while the old
        // is still alive.
        popover.reset();
        popover = std::make_unique<PopoverWindow>(
            [this](StatusBarButton&) { return anchor; },
            [](MenuModel&, QWidget* parent) {
                // The parent owns the panel and the panel owns the field, so the raw pointer kept
                // by the focus function stays valid as long as the panel does.
                auto* panel = new QWidget(parent);
                auto* search = new QLineEdit(panel);
                // The tests find the field by this name, and the focus announcement carries it.
                search->setAccessibleName("Search");
                (new QVBoxLayout(panel))->addWidget(search);
                return PopoverContent{panel, [search] { search->setFocus(); }};
            },
            std::move(locateMenuBar), kind);
        popover->setContentSize(Size{380, 540});
        popover->setBehavior(PopoverBehavior::transient);
        popover->setDelegate(&delegate);
        popover->setContent(model);
    }

    // The application's windows as a screen reader walks them.
    static std::vector<QAccessibleInterface*> applicationWindows() {
        // Walks the children of the application's accessible object, which is where a screen
        // reader starts.
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        std::vector<QAccessibleInterface*> windows;
        for (int index = 0; index < application->childCount(); ++index) {
            windows.push_back(application->child(index));
        }
        return windows;
    }

    QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    SimWorld world;
    VelomarStorage storage{world.platform.process, world.platform.random};
    MacMenuBar menuBar{world.platform, storage};
    MenuModel model{world.platform, menuBar, storage, /*persistenceEnabled=*/false};
    // Read by the locator at the time of the call, so a test can change it after the popover is
    // built. Empty means the button is on no screen.
    std::optional<QRect> anchor = QRect(300, 0, 24, 24);
    AnchorButton button;
    CountingDelegate delegate;
    // Declared last and so destroyed first, while the model and the delegate it was given still
    // exist.
    std::unique_ptr<PopoverWindow> popover;
};

TEST_F(PopoverWindowTest, ShowsExactlyItsSizeBelowTheButtonWithTheSearchFieldFocused) {
    popover->show(button, RectEdge::minY);
    ASSERT_TRUE(popover->isShown());
    EXPECT_TRUE(popover->windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(popover->size(), QSize(380, 540));
    EXPECT_EQ(popover->geometry(), placeBelow(*anchor, QSize(380, 540), screen()));
    auto* search = findByAccessibleName<QLineEdit>(popover.get(), "Search");
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return search->hasFocus(); }, 1000));
}

TEST_F(PopoverWindowTest, EveryWayOfClosingReachesTheDelegateOnce) {
    popover->show(button, RectEdge::minY);
    // Sent to the field, not the window, because that is where the keyboard focus is while the
    // panel is open.
    QTest::keyClick(findByAccessibleName<QLineEdit>(popover.get(), "Search"), Qt::Key_Escape);
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(delegate.closes, 1);

    popover->show(button, RectEdge::minY);
    // The position is relative to the popover, so negative coordinates lie up and to the left of
    // it.
    QTest::mouseClick(popover.get(), Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(popover->isShown()) << "a click outside closes it";
    EXPECT_EQ(delegate.closes, 2);

    popover->show(button, RectEdge::minY);
    QTest::mouseClick(popover.get(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(popover->isShown()) << "a click inside does not";

    popover->performClose();
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(delegate.closes, 3);
    popover->performClose();
    EXPECT_EQ(delegate.closes, 3) << "closing a closed popover is no close";
}

TEST_F(PopoverWindowTest, AButtonOnNoScreenOpensAtTheTopRightOfTheMenuBarsScreen) {
    // Without an anchor the popover has to fall back on the menu bar locator, and without that on
    // the primary screen.
    anchor.reset();
    const QRect screen = this->screen();
    struct Case {
        const char* what;
        std::optional<QRect> menuBar;
        QPoint topLeft;
    };
    // The panel's right edge meets the menu bar's: the bar spans 20 to 620, so the panel starts at
    // 240, below the bar at 40 + 24 = 64. QRect::right() is the last pixel inside, hence the + 1:
    // a screen 800 wide from 0 has right() 799 and gives 420.
    const Case cases[] = {
        {"the desktop's menu bar", QRect(20, 40, 600, 24), QPoint(620 - 380, 64)},
        {"no menu bar: the primary screen's top", std::nullopt,
         QPoint(screen.right() + 1 - 380, screen.top())},
    };
    for (const Case& c : cases) {
        // The locator is fixed at construction, so a new case needs a new popover.
        makePopover([&] { return c.menuBar; });
        popover->show(button, RectEdge::minY);
        ASSERT_TRUE(popover->isShown()) << c.what;
        EXPECT_EQ(popover->geometry(), QRect(c.topLeft, QSize(380, 540))) << c.what;
        popover->performClose();
    }
}

TEST_F(PopoverWindowTest, AShownPopoverIsAnApplicationWindowThatAnnouncesItself) {
    // Has to listen before show, or the activation would be missed.
    AccessibilityEvents heard;
    popover->show(button, RectEdge::minY);
    ASSERT_TRUE(processEventsUntil([&] { return !heard.of(QAccessible::Focus).empty(); }));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(popover.get());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Velomar");
    EXPECT_TRUE(window->state().active);
    EXPECT_THAT(applicationWindows(), ::testing::Contains(window));
    EXPECT_EQ(window->parent(), QAccessible::queryAccessibleInterface(qApp));
    EXPECT_GE(window->parent()->indexOfChild(window), 0);

    // Activated first, then the search field takes the focus.
    std::vector<std::string> told;
    for (const auto& event : heard.all()) {
        // State changes other than the active flag are left out, since they say nothing about the
        // order checked here.
        if (event.type == QAccessible::StateChanged && event.changed.active) {
            told.push_back("activated " + event.name.toStdString());
        }
        if (event.type == QAccessible::Focus) told.push_back("focus " + event.name.toStdString());
    }
    // An exact match: a repeated activation or a focus event on another widget would fail it too.
    EXPECT_THAT(told, ::testing::ElementsAre("activated Velomar", "focus Search"));

    heard.clear();
    popover->performClose();
    // Closing reports one state change, the loss of the active state checked below.
    EXPECT_EQ(heard.namesOf(QAccessible::StateChanged), std::vector<std::string>{"Velomar"});
    EXPECT_FALSE(window->state().active);
    EXPECT_THAT(applicationWindows(), ::testing::Not(::testing::Contains(window)));
}

// On Wayland the panel is a window of its own; it closes as the popup does, but on the
// focus going to another window rather than on a click Qt sees.
TEST_F(PopoverWindowTest,
       TheWindowKindIsAFramelessVelomarWindowThatClosesOnEscapeAndOnLosingTheFocus) {
    makePopover({}, PopoverWindow::Kind::window);
    // Activation comes from the window system through events, so the result is returned for the
    // caller to assert.
    const auto showActive = [&] {
        popover->show(button, RectEdge::minY);
        return processEventsUntil([&] { return popover->isActiveWindow(); }, 1000);
    };
    ASSERT_TRUE(showActive());
    EXPECT_EQ(popover->windowType(), Qt::Window) << "not a popup";
    EXPECT_TRUE(popover->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(popover->windowTitle(), "Velomar");
    EXPECT_EQ(popover->size(), QSize(380, 540));
    auto* search = findByAccessibleName<QLineEdit>(popover.get(), "Search");
    EXPECT_TRUE(processEventsUntil([&] { return search->hasFocus(); }, 1000));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(popover.get());
    const std::vector<QAccessibleInterface*> windows = applicationWindows();
    // Exactly one entry matters: a window listed twice would be read out twice.
    EXPECT_EQ(std::count(windows.begin(), windows.end(), window), 1)
        << "a screen reader finds it once among the application's windows";

    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(delegate.closes, 1);

    // A popup of its own (an item's menu over it) takes the keyboard but leaves it shown.
    ASSERT_TRUE(showActive());
    QMenu menu;
    menu.addAction("Entry");
    // Creates the native window now, since windowHandle() is null before that. The transient
    // parent set on it is what marks the menu as the popover's own.
    menu.createWinId();
    menu.windowHandle()->setTransientParent(popover->windowHandle());
    menu.popup(popover->mapToGlobal(QPoint(20, 100)));
    ASSERT_TRUE(
        processEventsUntil([&] { return QApplication::activePopupWidget() == &menu; }, 1000));
    // Delivers any pending focus change, which would have closed the popover before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(popover->isShown()) << "its own menu is no other window";
    menu.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(delegate.closes, 1);

    // Another window taking the focus is what a click elsewhere does on Wayland.
    ASSERT_TRUE(processEventsUntil([&] { return popover->isActiveWindow(); }, 1000));
    // Has no transient parent, unlike the menu above, so it counts as a foreign window.
    QWidget other;
    other.show();
    other.activateWindow();
    EXPECT_TRUE(processEventsUntil([&] { return !popover->isShown(); }, 1000));
    EXPECT_EQ(delegate.closes, 2);
}

}  // namespace
}  // namespace velomar::test
