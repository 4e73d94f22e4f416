// Any process on the bus can register an item and answer with anything: each kind of
// bad answer gets a clear outcome, and nothing crashes.
#include "TrayFixture.h"

#include "tray/menus/TrayMenuSession.h"

#include <QMenu>

namespace velomar::test {
namespace {

using HostileClientTest = TrayFixture;

TEST_F(HostileClientTest, EachBadAnswerGivesAClearOutcome) {
    startWorld();
    startBusItem("wrong-types", "typed");
    startBusItem("missing", "sparse");
    startBusItem("huge", "huge");
    startBusItem("bad-pixmaps", "pixels");

    // Listed with what could be read: the Id stands in for the title, no icon.
    const auto typed = waitForTitle("typed");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->icon, std::nullopt);
    EXPECT_EQ(typed->record.application, "bus_item.py");
    const auto sparse = waitForTitle("sparse");
    ASSERT_TRUE(sparse);

    // A megabyte title is cut to a bounded length at a character boundary.
    const auto huge = waitForItem([](const MenuBarItem& i) { return i.record.id == "bus_item.py|huge|0"; });
    ASSERT_TRUE(huge);
    EXPECT_LE(huge->record.title.size(), ItemProperties::maxText);
    EXPECT_EQ(huge->record.title.size() % 2, 0u);  // whole "ş"s only

    // Of four pixmaps only the one whose bytes match its size is used.
    const auto pixels = waitForTitle("Title of pixels");
    ASSERT_TRUE(pixels && pixels->icon && pixels->icon->pixels);
    EXPECT_EQ(pixels->icon->pixels->width, 2);
    EXPECT_EQ(pixels->icon->pixels->argb.front(), 0xff102030u);

    // The wrongly typed Menu is no menu: opening activates, which this item answers.
    std::optional<std::optional<std::string>> opened;
    menuBar().open(*typed, [&](std::optional<std::string> m) { opened = m; });
    ASSERT_TRUE(waitUntil([&] { return opened.has_value(); }));
    EXPECT_EQ(*opened, std::nullopt);
}

TEST_F(HostileClientTest, HugeAndCyclicMenusAreBounded) {
    startWorld();
    startBusItem("wide-menu", "wide");
    startBusItem("cycle-menu", "cycle");

    for (const char* title : {"Title of wide", "Title of cycle"}) {
        const auto item = waitForTitle(title);
        ASSERT_TRUE(item) << title;
        std::optional<std::optional<std::string>> opened;
        menuBar().open(*item, [&](std::optional<std::string> m) { opened = m; });
        ASSERT_TRUE(waitUntil([&] { return opened.has_value(); })) << title;
        ASSERT_EQ(*opened, std::nullopt) << title;
        QMenu* menu = TrayMenuSession::current()->menu();
        ASSERT_NE(menu, nullptr);
        if (std::string(title) == "Title of wide") {
            EXPECT_EQ(menu->actions().size(), static_cast<qsizetype>(MenuLayout::maxEntries));
        } else {
            // 0 → Loop → (0 again: left out, Leaf)
            ASSERT_EQ(menu->actions().size(), 1);
            QMenu* loop = menu->actions().front()->menu();
            ASSERT_NE(loop, nullptr);
            ASSERT_EQ(loop->actions().size(), 1);
            EXPECT_EQ(loop->actions().front()->text(), QStringLiteral("Leaf"));
        }
        menu->close();
    }
}

TEST_F(HostileClientTest, AnItemThatRegistersAndVanishesInALoopLeavesNothingBehind) {
    startWorld();
    ChildProcess& flapper = startClient(
        "flap", {"/usr/bin/python3", (clientFolder() / "bus_item.py").string(), "flap", "flap", "60"});
    startBusItem("plain", "steady");
    ASSERT_TRUE(waitForOutput(flapper, "flapped")) << flapper.output();
    ASSERT_TRUE(waitForTitle("Title of steady"));
    EXPECT_TRUE(waitUntil([&] { return scan().size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return world().session().host().readyItems().size() == 1; }));
}

}  // namespace
}  // namespace velomar::test
