// Opening items: their own menus drawn as QMenus, chosen entries fired in the client,
// Activate for an item without a menu, and an item that does not answer.
#include "MenuInspection.h"

#include "menubar/MenuBarMessages.h"
#include "tray/menus/TrayMenuSession.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <QDBusConnectionInterface>

#include <csignal>
#include <fstream>

namespace velomar::test {
namespace {

using MenuTest = TrayFixture;

struct Opened {
    std::optional<std::optional<std::string>> outcome;
    QMenu* menu() const { return shownMenu(); }
};

Opened open(TrayFixture&, TrayMenuBar& bar, const MenuBarItem& item) {
    return Opened{openItem(bar, item)};
}

TEST_F(MenuTest, QtClientMenuIsDrawnExactlyAndChoosingAnEntryFiresIt) {
    startWorld();
    ChildProcess& client = startQtClient();
    const auto item = waitForItem([](const MenuBarItem& i) { return i.record.application == "Test Saati"; });
    ASSERT_TRUE(item);

    Opened opened = open(*this, menuBar(), *item);
    ASSERT_EQ(*opened.outcome, std::nullopt);
    QMenu* menu = opened.menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(describe(*menu),
              "&Open\n"
              "-\n"
              "More\n"
              "  Deeper\n"
              "Checkable [x]\n"
              "Disabled [disabled]\n");

    actionNamed(*menu, QStringLiteral("&Open"))->trigger();
    EXPECT_TRUE(waitForOutput(client, "fired Open")) << client.output();
}

TEST_F(MenuTest, AyatanaMenuIsDrawnAndFires) {
    startWorld();
    ChildProcess& client = startAyatanaClient();
    const auto item = waitForTitle("Ayatana Başlığı");
    ASSERT_TRUE(item);
    Opened opened = open(*this, menuBar(), *item);
    ASSERT_EQ(*opened.outcome, std::nullopt);
    ASSERT_NE(opened.menu(), nullptr);
    EXPECT_EQ(describe(*opened.menu()), "First\nSecond\n");
    actionNamed(*opened.menu(), QStringLiteral("Second"))->trigger();
    EXPECT_TRUE(waitForOutput(client, "fired Second")) << client.output();
}

TEST_F(MenuTest, DbusmenuTestappMenuFromJsonIsDrawnExactly) {
    const std::filesystem::path json = root() / "menu.json";
    // Its JSON loader passes string properties only (no enabled, visible or toggle-state):
    // those come from the Qt client and the layout decoding tests.
    std::ofstream(json) << R"([
        {"id": 1, "label": "_Dosya", "children-display": "submenu", "submenu": [
            {"id": 2, "label": "A__B & C"},
            {"id": 3, "label": "Kapalı"}]},
        {"id": 4, "type": "separator"},
        {"id": 6, "label": "İşaretli", "toggle-type": "checkmark"},
        {"id": 7, "label": "Seçenek", "toggle-type": "radio"}
    ])";
    startWorld();
    ChildProcess& app = startClient("testapp", {"/usr/libexec/dbusmenu-testapp", json.string()});
    ASSERT_TRUE(waitUntil([&] {
        return connection().interface()->isServiceRegistered(QStringLiteral("org.dbusmenu.test"));
    })) << app.output();

    // dbusmenu-testapp serves a menu but registers no tray item: open its menu directly.
    std::optional<std::optional<std::string>> outcome;
    TrayMenuSession::open(connection(), QStringLiteral("org.dbusmenu.test"),
                          QStringLiteral("/MenuBar"), QStringLiteral("dbusmenu-testapp"),
                          QPoint(10, 10), TrayMenuBar::openTimeoutMs,
                          [&](std::optional<std::string> message) { outcome = message; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_EQ(*outcome, std::nullopt);
    QMenu* menu = TrayMenuSession::current()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(describe(*menu),
              "&Dosya\n"
              "  A_B && C\n"
              "  Kapalı\n"
              "-\n"
              "İşaretli [ ]\n"
              "Seçenek [ ]\n");
    EXPECT_TRUE(actionNamed(*menu, QStringLiteral("Seçenek"))->actionGroup() != nullptr);
    EXPECT_EQ(actionNamed(*menu, QStringLiteral("İşaretli"))->actionGroup(), nullptr);
}

TEST_F(MenuTest, AboutToShowReachesTheItemBeforeItsLayoutIsRead) {
    // The item fills its menu only when asked to show it, as udiskie does, and says
    // nothing afterwards: the layout read before AboutToShow would stay empty.
    startWorld();
    ChildProcess& client = startBusItem("fill-on-show", "fill");
    const auto item = waitForTitle("Title of fill");
    ASSERT_TRUE(item);
    Opened opened = open(*this, menuBar(), *item);
    ASSERT_EQ(*opened.outcome, std::nullopt);
    ASSERT_NE(opened.menu(), nullptr);
    EXPECT_EQ(describe(*opened.menu()), "Doldu\nGösterilince\n");
    const std::string calls = client.output();
    const std::size_t asked = calls.find("about-to-show 0");
    ASSERT_NE(asked, std::string::npos) << calls;
    EXPECT_LT(asked, calls.find("layout 0")) << calls;
}

TEST_F(MenuTest, AnItemWithoutAMenuIsActivatedAtTheAnchor) {
    startWorld();
    ChildProcess& client = startBusItem("plain", "no-menu");
    const auto item = waitForTitle("Title of no-menu");
    ASSERT_TRUE(item);
    menuBar().setMenuAnchor([] { return QPoint(321, 12); });
    Opened opened = open(*this, menuBar(), *item);
    EXPECT_EQ(*opened.outcome, std::nullopt);
    EXPECT_TRUE(waitForOutput(client, "activated 321 12")) << client.output();
}

// On Wayland a menu must be a popup of a shown window of Velomar's: the program names the
// window (the panel) and the place over it; elsewhere menus open on their own.
TEST_F(MenuTest, AMenuHostsWindowIsTheMenusTransientParentAndOnlyAShownOneTakesIt) {
    startWorld();
    startQtClient();
    const auto item =
        waitForItem([](const MenuBarItem& i) { return i.record.application == "Test Saati"; });
    ASSERT_TRUE(item);
    const auto close = [](QMenu* menu) {
        if (menu == nullptr) return;
        menu->close();
        waitUntil([] { return TrayMenuSession::current() == nullptr; });
    };

    Opened alone = open(*this, menuBar(), *item);
    ASSERT_NE(alone.menu(), nullptr);
    EXPECT_EQ(alone.menu()->windowHandle()->transientParent(), nullptr) << "no host: on its own";
    close(alone.menu());

    QWidget panel;
    panel.setGeometry(100, 100, 380, 540);
    panel.show();
    std::vector<std::string> askedFor;
    QWidget* host = &panel;
    menuBar().setMenuHost([&](const std::string& id) {
        askedFor.push_back(id);
        return TrayMenuBar::HostedMenu{host, QPoint(140, 220)};
    });
    Opened hosted = open(*this, menuBar(), *item);
    EXPECT_EQ(askedFor, std::vector<std::string>{item->record.id});
    ASSERT_EQ(*hosted.outcome, std::nullopt);
    ASSERT_NE(hosted.menu(), nullptr);
    EXPECT_TRUE(hosted.menu()->isVisible());
    EXPECT_EQ(hosted.menu()->windowHandle()->transientParent(), panel.windowHandle());
    EXPECT_EQ(hosted.menu()->pos(), QPoint(140, 220));
    EXPECT_EQ(hosted.menu()->parent(), nullptr) << "a widget of its own, not styled as the panel";
    close(hosted.menu());

    // A menu that would have no shown window to belong to does not open at all: alone it
    // would be a window of its own. Nothing went wrong for the user, who closed the panel.
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"the host window is hidden", [&] { panel.hide(); }},
        {"the host names no window", [&] { host = nullptr; }},
    };
    for (const Case& c : cases) {
        c.arrange();
        Opened refused = open(*this, menuBar(), *item);
        ASSERT_TRUE(refused.outcome.has_value()) << c.what;
        EXPECT_EQ(*refused.outcome, std::nullopt) << c.what;
        EXPECT_TRUE(waitUntil([] { return TrayMenuSession::current() == nullptr; })) << c.what;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(qobject_cast<QMenu*>(window) && window->isVisible()) << c.what;
        }
    }
}

TEST_F(MenuTest, AStoppedClientFailsTheOpenWithinItsTimeWhileTheMainThreadRuns) {
    startWorld();
    ChildProcess& client = startQtClient();
    const auto item = waitForItem([](const MenuBarItem& i) { return i.record.application == "Test Saati"; });
    ASSERT_TRUE(item);
    client.signal(SIGSTOP);

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QElapsedTimer clock;
    clock.start();
    std::optional<std::optional<std::string>> outcome;
    menuBar().open(*item, [&](std::optional<std::string> message) { outcome = message; });
    EXPECT_FALSE(outcome.has_value());  // never answered inside the call
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, std::chrono::seconds(5)));
    EXPECT_EQ(*outcome, std::string(MenuBarMessages::openFailed));
    EXPECT_LT(clock.elapsed(), 2000);
    // The event loop kept turning while the client said nothing.
    EXPECT_GT(ticks, 20);
    client.signal(SIGCONT);
}

}  // namespace
}  // namespace velomar::test
