// An open menu follows its item: entries the item changes while the menu is open are
// updated in place, the menu staying open with the keyboard's place; a submenu whose
// entries arrive after it opened is moved wholly onto the screen.
#include "MenuInspection.h"

#include "tray/menus/MenuPlacement.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <set>

namespace velomar::test {
namespace {

using MenuUpdateTest = TrayFixture;

TEST(MenuPlacementTest, AMenuThatNoLongerFitsMovesAsLittleAsItsParentAllows) {
    const QRect screen(0, 0, 1600, 900);
    const QRect atTheEdge(1400, 0, 199, 300);
    struct Case {
        const char* what;
        QRect menu;
        std::optional<QRect> parent;
        QRect available;
        QPoint topLeft;
    };
    const Case cases[] = {
        {"a submenu that fits stays", QRect(1000, 50, 300, 200), QRect(800, 40, 199, 300), screen,
         QPoint(1000, 50)},
        {"past the right edge: to the parent's left", QRect(1599, 40, 350, 120), atTheEdge, screen,
         QPoint(1050, 40)},
        {"no room on the left either: pushed back from the right edge", QRect(1599, 40, 1500, 120),
         atTheEdge, screen, QPoint(100, 40)},
        {"past the bottom: moved up", QRect(1000, 800, 300, 200), QRect(800, 40, 199, 900), screen,
         QPoint(1000, 700)},
        {"taller than the screen: its top on the screen", QRect(1000, 300, 300, 1200),
         QRect(800, 40, 199, 300), screen, QPoint(1000, 0)},
        {"a top-level menu grown past the right edge", QRect(1500, 0, 300, 200), std::nullopt,
         screen, QPoint(1300, 0)},
        {"a second screen right of the first", QRect(3500, 40, 350, 120), QRect(3300, 0, 199, 300),
         QRect(1600, 0, 1920, 1080), QPoint(2950, 40)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeOnScreen(c.menu, c.parent, c.available), c.topLeft) << c.what;
}

TEST_F(MenuUpdateTest, AnOpenMenuFollowsItsItemInPlaceAndKeepsTheKeyboardsPlace) {
    startWorld();
    struct Change {
        const char* how;
        const char* after;
    };
    const Change changes[] = {
        {"layout",
         "Birinci, yeni adıyla [disabled]\nEklenen\n-\nÜçüncü\nAlt\n  Derin\n  Daha derin\n"},
        {"properties", "Birinci, yeni adıyla\nİkinci [disabled]\n-\nÜçüncü\nAlt\n  Derin\n"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.how);
        const std::string id = std::string("changing-") + change.how;
        // Long enough for the test to put the keyboard on an entry first.
        ChildProcess& client =
            startClient(id, {"/usr/bin/python3", (clientFolder() / "bus_item.py").string(),
                             "changing-menu", id, "500", change.how});
        const auto item = waitForTitle("Title of " + id);
        ASSERT_TRUE(item);
        ASSERT_EQ(openItem(menuBar(), *item), std::make_optional(std::optional<std::string>()));
        QMenu* menu = shownMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(describe(*menu), "Birinci\nİkinci\n-\nÜçüncü\nAlt\n  Derin\n");
        const QPointer<QAction> first = actionNamed(*menu, "Birinci");
        const QPointer<QAction> third = actionNamed(*menu, "Üçüncü");
        const QPointer<QMenu> submenu = actionNamed(*menu, "Alt")->menu();
        menu->setActiveAction(third);
        ASSERT_EQ(client.output().find("changed"), std::string::npos) << "changed too early";

        ASSERT_TRUE(waitUntil([&] {
            return shownMenu() && describe(*shownMenu()) == change.after;
        })) << client.output()
            << (shownMenu() ? describe(*shownMenu()) : "no menu");
        // Opening the next item closes this menu; until then nothing else may.
        EXPECT_EQ(client.output().find("event 0 closed"), std::string::npos) << client.output();
        EXPECT_EQ(shownMenu(), menu);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(actionNamed(*menu, "Birinci, yeni adıyla"), first.data());
        EXPECT_EQ(actionNamed(*menu, "Alt")->menu(), submenu.data());
        ASSERT_NE(menu->activeAction(), nullptr);
        EXPECT_EQ(menu->activeAction()->text(), "Üçüncü");
        EXPECT_EQ(menu->activeAction(), third.data());
        menu->close();
    }
}

// The fewest entries a menu had while it changed: emptied and filled again, a menu has
// none for a moment.
class FewestEntries final : public QObject {
public:
    explicit FewestEntries(QMenu& menu) : menu_(menu), fewest_(menu.actions().size()) {
        menu.installEventFilter(this);
    }
    qsizetype fewest() const { return fewest_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ActionRemoved)
            fewest_ = std::min(fewest_, menu_.actions().size());
        return false;
    }

private:
    QMenu& menu_;
    qsizetype fewest_;
};

std::set<int> idsOf(const QMenu& menu) {
    std::set<int> ids;
    for (QAction* action : menu.actions()) ids.insert(action->data().toInt());
    return ids;
}

TEST_F(MenuUpdateTest, UdiskiesMenuOpenedFromItsRowStaysOpenThroughItsRebuilds) {
    // udiskie builds its menu anew, with new ids, whenever it is asked to show it, and
    // says so a moment later; the layout is read again while the menu is open. Emptied
    // and filled again, the menu had no size for a moment: Qt unmapped its window, the
    // menu lost the keyboard, and a tenth of a second later Qt took the application for
    // left and closed its popups.
    startWorld();
    ChildProcess& udiskie = startUdiskie();
    const auto item =
        waitForItem([](const MenuBarItem& i) { return i.record.application == "udiskie"; });
    ASSERT_TRUE(item) << udiskie.output();
    ASSERT_EQ(openItem(menuBar(), *item), std::make_optional(std::optional<std::string>()));
    QMenu* menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    const std::string entries =
        "No external devices [disabled]\n-\nMount disc image\n-\n"
        "Enable automounting [x]\nEnable notifications [ ]\n-\nQuit\n";
    ASSERT_EQ(describe(*menu), entries);

    // Another rebuild while the menu is open, as another host asking to show it causes.
    const FewestEntries fewest(*menu);
    const std::set<int> before = idsOf(*menu);
    const std::vector<const TrayItem*> served = world().session().host().readyItems();
    ASSERT_EQ(served.size(), 1u);
    ASSERT_TRUE(served.front()->properties->menu);
    QDBusMessage aboutToShow = QDBusMessage::createMethodCall(
        served.front()->connection, QString::fromStdString(*served.front()->properties->menu),
        QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("AboutToShow"));
    connection().asyncCall(aboutToShow << 0);
    ASSERT_TRUE(waitUntil([&] {
        std::set<int> now = idsOf(*menu);
        return std::none_of(now.begin(), now.end(), [&](int id) { return before.contains(id); });
    })) << "udiskie's new entries never came";
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(shownMenu(), menu);
    EXPECT_EQ(describe(*menu), entries);
    EXPECT_GE(fewest.fewest(), menu->actions().size()) << "the open menu was emptied on the way";
}

TEST_F(MenuUpdateTest, ALazySubmenuOpenedAtTheScreensEdgeIsPlacedOnceItsEntriesAreIn) {
    startWorld();
    ChildProcess& client = startBusItem("lazy-menu", "lazy");
    const auto item = waitForTitle("Title of lazy");
    ASSERT_TRUE(item);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    menuBar().setMenuAnchor([screen] { return QPoint(screen.right(), screen.top()); });
    ASSERT_EQ(openItem(menuBar(), *item), std::make_optional(std::optional<std::string>()));
    QMenu* menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    QMenu* lazy = actionNamed(*menu, "Tembel")->menu();
    ASSERT_NE(lazy, nullptr);
    ASSERT_TRUE(lazy->actions().isEmpty());

    menu->setActiveAction(lazy->menuAction());
    ASSERT_TRUE(waitUntil([&] { return lazy->isVisible() && lazy->actions().size() == 3; }))
        << client.output();
    EXPECT_TRUE(screen.contains(lazy->geometry()))
        << "screen " << screen.width() << "x" << screen.height() << ", submenu at "
        << lazy->geometry().x() << "," << lazy->geometry().y() << " " << lazy->geometry().width()
        << "x" << lazy->geometry().height();
    EXPECT_FALSE(lazy->geometry().intersects(menu->geometry())) << "beside its parent";
}

}  // namespace
}  // namespace velomar::test
