// A tray item's open menu as a screen reader finds it: one of the application's windows,
// announced when it opens, and an entry chosen through its accessible action as Return
// chooses it.
#include "MenuInspection.h"

#include "app/qt/ApplicationAccessibility.h"
#include "support/AccessibilityEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <gmock/gmock.h>

#include <functional>

namespace velomar::test {
namespace {

// Opens a tray item's menu and looks at it through Qt's accessibility tree, from the application's
// own interface down. The constructor installs ApplicationAccessibility before a test body runs,
// so it is in place when the world starts and the menu is drawn. One test checks the open menu's
// role, name, parent and focus event, then that closing takes it off the window list. The other
// opens the same menu once for each way of choosing an entry and finds the click in the client's
// output.
class MenuAccessibilityTest : public TrayFixture {
protected:
    MenuAccessibilityTest() { ApplicationAccessibility::install(); }

    // Lists the objects behind the application's accessible children, passing over an index that
    // gives no interface. The pointers serve to compare identity, so a test can look for a menu's
    // address after the menu has closed.
    static std::vector<QObject*> applicationWindows() {
        std::vector<QObject*> windows;
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        for (int i = 0; i < application->childCount(); ++i) {
            if (QAccessibleInterface* window = application->child(i))
                windows.push_back(window->object());
        }
        return windows;
    }
};

TEST_F(MenuAccessibilityTest, AnOpenMenuIsAnApplicationWindowThatAnnouncesItsFirstEntry) {
    startWorld();
    startBusItem("fill-on-show", "fill");
    const auto item = waitForTitle("Title of fill");
    ASSERT_TRUE(item);
    AccessibilityEvents heard;
    // make_optional wraps the empty inner optional, giving an open that finished without a
    // message; a plain std::nullopt here would stand for one that never finished.
    ASSERT_EQ(openItem(menuBar(), *item), std::make_optional(std::optional<std::string>()));
    QMenu* menu = shownMenu();
    ASSERT_NE(menu, nullptr);

    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(menu);
    EXPECT_EQ(window->role(), QAccessible::PopupMenu);
    EXPECT_EQ(window->text(QAccessible::Name).toStdString(), item->record.application);
    EXPECT_THAT(applicationWindows(), ::testing::Contains(menu));
    EXPECT_EQ(window->parent(), application);
    // Parent and child must agree in both directions: indexOfChild gives -1 for an interface the
    // application does not count among its children.
    EXPECT_GE(application->indexOfChild(window), 0);

    // The keyboard starts on the first entry, and the screen reader is told so.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->activeAction(), menu->actions().front());
    ASSERT_FALSE(heard.of(QAccessible::Focus).empty());
    EXPECT_EQ(heard.of(QAccessible::Focus).back().name, "Doldu");
    EXPECT_EQ(heard.of(QAccessible::Focus).back().role, QAccessible::MenuItem);

    menu->close();
    EXPECT_TRUE(waitUntil([&] { return shownMenu() == nullptr; }));
    EXPECT_THAT(applicationWindows(), ::testing::Not(::testing::Contains(menu)));
}

TEST_F(MenuAccessibilityTest, AnEntryChosenThroughItsActionFiresAndClosesTheMenuAsReturnDoes) {
    startWorld();
    ChildProcess& client = startBusItem("fill-on-show", "fill");
    const auto item = waitForTitle("Title of fill");
    ASSERT_TRUE(item);
    struct Way {
        const char* what;
        std::function<void(QMenu&, QAction&)> choose;
    };
    const Way ways[] = {
        {"Return on the entry",
         [](QMenu& menu, QAction& entry) {
             // Return acts on the menu's active entry, so that is set first; sendEvent hands the
             // key straight to the menu, whichever window has the focus.
             menu.setActiveAction(&entry);
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(&menu, &key);
         }},
        {"the entry's accessible press action",
         [](QMenu&, QAction& entry) {
             QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&entry);
             // A failed ASSERT returns from this lambda only: the loop goes on and still waits for
             // the click.
             ASSERT_NE(element, nullptr);
             ASSERT_NE(element->actionInterface(), nullptr);
             ASSERT_TRUE(element->actionInterface()->actionNames().contains(
                 QAccessibleActionInterface::pressAction()));
             element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         }},
    };
    // The client's output keeps the lines of earlier rounds, so the expected count grows with
    // each: 1 after Return, 2 after the press action.
    int clicked = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_EQ(openItem(menuBar(), *item), std::make_optional(std::optional<std::string>()));
        // Turns null if the closed menu is destroyed, which the wait at the end of the round
        // accepts as closed.
        const QPointer<QMenu> menu = shownMenu();
        ASSERT_NE(menu, nullptr);
        // The way a screen reader reaches the entry: from the application down.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(menu.data());
        ASSERT_EQ(window->childCount(), 2);
        ASSERT_EQ(window->child(1)->text(QAccessible::Name), "Gösterilince");
        auto* entry = qobject_cast<QAction*>(window->child(1)->object());
        ASSERT_NE(entry, nullptr);

        way.choose(*menu, *entry);
        ++clicked;
        EXPECT_TRUE(waitUntil([&] {
            std::size_t count = 0;
            for (std::size_t at = client.output().find("event 2 clicked"); at != std::string::npos;
                 at = client.output().find("event 2 clicked", at + 1))
                ++count;
            return count == static_cast<std::size_t>(clicked);
        })) << client.output();
        EXPECT_TRUE(waitUntil([&] { return menu == nullptr || !menu->isVisible(); }));
        EXPECT_THAT(applicationWindows(), ::testing::Not(::testing::Contains(menu.data())));
    }
}

}  // namespace
}  // namespace velomar::test
