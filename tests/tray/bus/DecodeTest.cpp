// Decoding what items and watchers send: properties, pixmaps, menu layouts, addresses and
// the lists of other watchers, with the
// bounds that keep a hostile answer small.
#include "tray/host/ItemAddress.h"
#include "tray/host/ItemProperties.h"
#include "tray/menus/MenuLayout.h"
#include "tray/watcher/WatcherList.h"

#include <gtest/gtest.h>

namespace velomar {
namespace {

// The byte count is given apart from the sides so that a case can make them disagree: a whole
// picture takes w * h * 4 bytes.
BusValue pixmap(std::int64_t w, std::int64_t h, std::size_t bytes, std::uint8_t fill = 0x80) {
    return BusList{w, h, BusValue::Bytes(bytes, fill)};
}

// A value of the wrong type counts as absent and leaves the field at its default: the number sent
// as Title gives an empty title, and the text "true" sent as ItemIsMenu does not make it true. The
// tooltip's title is the third element of its structure, after the icon name and the pixmaps. An
// answer that is no dictionary gives a default ItemProperties, not an error.
TEST(ItemPropertiesTest, ReadsWhatIsThereAndNothingOfTheWrongType) {
    const BusValue answer = BusDictionary{
        {"Id", "app"},
        {"Title", std::int64_t{5}},
        {"Status", "Passive"},
        {"IconName", "mail"},
        {"ToolTip", BusList{"", BusList{}, "Tip", "Body"}},
        {"Menu", BusValue::ObjectPath{"/Menu"}},
        {"ItemIsMenu", "true"},
    };
    const ItemProperties item = ItemProperties::decode(answer);
    EXPECT_EQ(item.id, "app");
    EXPECT_EQ(item.title, "");
    EXPECT_EQ(item.status, "Passive");
    EXPECT_EQ(item.toolTipTitle, "Tip");
    EXPECT_EQ(item.menu, "/Menu");
    EXPECT_FALSE(item.itemIsMenu);
    EXPECT_EQ(ItemProperties::decode(BusValue("not a dictionary")), ItemProperties{});
}

// The path may come as an object path or as plain text, but it has to be absolute and more than
// the bare root. "/NO_DBUSMENU" is well formed and still has to be read as no menu.
TEST(ItemPropertiesTest, MenuPathsThatMeanNoMenu) {
    for (const BusValue& menu : {BusValue(BusValue::ObjectPath{"/NO_DBUSMENU"}), BusValue("/"),
                                 BusValue(""), BusValue("relative"), BusValue(std::int64_t{1})}) {
        EXPECT_EQ(ItemProperties::decode(BusDictionary{{"Menu", menu}}).menu, std::nullopt);
    }
    EXPECT_EQ(ItemProperties::decode(BusDictionary{{"Menu", "/as/text"}}).menu, "/as/text");
}

TEST(ItemPropertiesTest, LongTextsAreCutAtACharacterBoundary) {
    std::string title;
    while (title.size() < 4 * ItemProperties::maxText) title += "ğ";  // two bytes each
    // The one-byte "x" moves every character boundary to an odd length: "x" and three "ğ"s are 7
    // bytes. With an even limit, say 8, a plain byte cut would split the next "ğ" in half; the
    // right cut stops at 7.
    title = "x" + title;
    const std::string cut = ItemProperties::decode(BusDictionary{{"Title", title}}).title;
    EXPECT_LE(cut.size(), ItemProperties::maxText);
    EXPECT_EQ(cut.size() % 2, 1u);  // "x" and whole "ğ"s
}

TEST(IconPixmapsTest, KeepsOnlyWholePicturesInNetworkOrder) {
    const BusValue good = BusList{std::int64_t{1}, std::int64_t{1},
                                  BusValue::Bytes{0xff, 0x11, 0x22, 0x33}};
    // Several entries have the byte count their sides call for, so that just one other check can
    // reject them: -2 * -2 * 4 is 16, 0 * 4 * 4 is 0 and 5000 * 1 * 4 is 20000. The 2 by 2 picture
    // needs 16 bytes and has 17, which shows that surplus bytes are refused too. One bad entry
    // does not cost the list its good one.
    const BusValue list = BusList{
        pixmap(16, 16, 10),              // too few bytes
        pixmap(2, 2, 17),                // too many
        pixmap(0, 4, 0),                 // no width
        pixmap(-2, -2, 16),              // negative
        pixmap(5000, 1, 20000),          // beyond the bound
        BusList{std::int64_t{1}, "x", BusValue::Bytes{}},  // wrong type
        good,
    };
    const std::vector<IconPixmap> pixmaps = IconPixmaps::decode(list);
    ASSERT_EQ(pixmaps.size(), 1u);
    // Network order puts the first byte highest, so ff 11 22 33 is 0xff112233 with alpha on top.
    // Copying the bytes as they are on a little-endian machine would give 0x332211ff.
    EXPECT_EQ(pixmaps.front().argb, std::vector<std::uint32_t>{0xff112233});
}

TEST(IconPixmapsTest, ChoosesTheLargestThatFitsElseTheSmallest) {
    const auto of = [](std::vector<int> sides) {
        std::vector<IconPixmap> pixmaps;
        for (int side : sides) pixmaps.push_back({side, side, {}});
        return pixmaps;
    };
    struct Case {
        std::vector<int> sides;
        int place;
        std::optional<int> chosen;
    };
    // For a place of 32, sides 16, 22 and 48 give 22, the largest not above 32. With 64, 48 and
    // 128 nothing fits, so the smallest, 48, is taken. An exact 32 counts as fitting, and an empty
    // list gives no choice.
    for (const Case& c : std::vector<Case>{{{16, 22, 48}, 32, 22},
                                           {{64, 48, 128}, 32, 48},
                                           {{32}, 32, 32},
                                           {{}, 32, std::nullopt}}) {
        const auto best = IconPixmaps::best(of(c.sides), c.place);
        EXPECT_EQ(best ? std::optional<int>(best->width) : std::nullopt, c.chosen);
    }
}

// A menu node as dbusmenu sends it: id, properties, children. Ids matter to the decoder, which
// uses them to find cycles.
BusValue node(std::int64_t id, BusDictionary properties, BusList children = {}) {
    return BusList{id, std::move(properties), std::move(children)};
}
// The whole answer: a revision, fixed at 3 here, and the root node.
BusValue layout(BusValue root) { return BusList{std::int64_t{3}, std::move(root)}; }

TEST(MenuLayoutTest, DecodesEntriesWithTheirDefaults) {
    const auto decoded = MenuLayout::decode(layout(node(
        0, {},
        {node(1, {{"label", "_Open"}}),
         node(2, {{"type", "separator"}}),
         node(3, {{"label", "Off"}, {"enabled", false}, {"visible", false}}),
         node(4, {{"label", "Check"}, {"toggle-type", "checkmark"}, {"toggle-state", std::int64_t{7}}}),
         node(5, {{"label", "Radio"}, {"toggle-type", "radio"}, {"toggle-state", std::int64_t{-1}}}),
         node(6, {{"label", "Sub"}, {"children-display", "submenu"}}),
         node(7, {{"label", "Icon"}, {"icon-name", "open"}, {"icon-data", BusValue::Bytes{1, 2}}}),
         "not a node"})));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->revision, 3u);
    const auto& e = decoded->root.children;
    // Eight children went in. The text "not a node" is dropped and counted in entriesLeftOut, and
    // the order of the others is kept, so e[0] is node 1.
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(decoded->entriesLeftOut, 1u);
    // Node 1 sends just a label: a missing "enabled" or "visible" means true.
    EXPECT_TRUE(e[0].enabled && e[0].visible && !e[0].submenu);
    EXPECT_TRUE(e[1].separator);
    EXPECT_FALSE(e[2].enabled || e[2].visible);
    EXPECT_EQ(e[3].toggle, MenuEntry::Toggle::checkmark);
    // The sent state was 7: a positive value becomes 1, while the -1 of the radio entry below
    // stays -1.
    EXPECT_EQ(e[3].toggleState, 1);
    EXPECT_EQ(e[4].toggle, MenuEntry::Toggle::radio);
    EXPECT_EQ(e[4].toggleState, -1);
    // "children-display" alone makes a submenu, even with no children sent, so that it can be
    // fetched later.
    EXPECT_TRUE(e[5].submenu && e[5].children.empty());
    EXPECT_EQ(e[6].iconName, "open");
    EXPECT_EQ(e[6].iconData.size(), 2u);
    EXPECT_EQ(MenuLayout::decode(BusValue("x")), std::nullopt);
}

TEST(MenuLayoutTest, WidthDepthAndCyclesAreBounded) {
    BusList wide;
    // Ids run from 1, apart from the root's 0, so no entry is dropped as a repeat and the width
    // limit alone decides.
    for (int i = 1; i <= 10'000; ++i) wide.push_back(node(i, {{"label", "e"}}));
    const auto w = MenuLayout::decode(layout(node(0, {}, wide)));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->root.children.size(), MenuLayout::maxEntries);
    EXPECT_EQ(w->entriesLeftOut, 10'000 - MenuLayout::maxEntries);

    BusValue deep = node(1000, {});
    // Built from the inside out: node 1000 is the innermost and node 0 the root, a chain of 1001
    // different ids that trips the depth limit and not the cycle check.
    for (int i = 999; i >= 0; --i) deep = node(i, {}, {deep});
    const auto d = MenuLayout::decode(layout(deep));
    ASSERT_TRUE(d);
    int depth = 0;
    // Counts steps down from the root, so a root without children has depth 0 and maxDepth is the
    // number of levels below it.
    for (const MenuEntry* e = &d->root; !e->children.empty(); e = &e->children.front()) ++depth;
    EXPECT_EQ(depth, MenuLayout::maxDepth);
    EXPECT_GT(d->entriesLeftOut, 0u);

    // 0 → 1 → {0, 2}: the way back to the top is left out with what hangs below it.
    const auto c = MenuLayout::decode(
        layout(node(0, {}, {node(1, {}, {node(0, {}, {node(5, {})}), node(2, {})})})));
    ASSERT_TRUE(c);
    // Node 5 goes with the repeated node 0 it hangs from, but its sibling, node 2, stays.
    ASSERT_EQ(c->root.children.at(0).children.size(), 1u);
    EXPECT_EQ(c->root.children[0].children[0].id, 2);
    // A submenu fetched on its own whose root repeats an ancestor is no layout.
    EXPECT_EQ(MenuLayout::decode(layout(node(4, {})), {0, 4}), std::nullopt);
}

// The first single underscore before a character becomes Qt's "&"; later ones stay as text, so
// "_a_b" gives "&a_b". A doubled underscore is one literal underscore, one at the end marks
// nothing, and a literal "&" is doubled so that Qt does not take it for a mnemonic.
TEST(MenuLayoutTest, LabelsTakeQtsMnemonicNotation) {
    const std::pair<const char*, const char*> cases[] = {
        {"_Open", "&Open"}, {"Save _As", "Save &As"}, {"a__b", "a_b"},     {"R&D", "R&&D"},
        {"_a_b", "&a_b"},   {"end_", "end_"},         {"plain", "plain"},
    };
    for (const auto& [label, text] : cases) EXPECT_EQ(qtMenuText(label), text) << label;
}

TEST(ItemAddressTest, ReadsTheThreeRegistrationForms) {
    struct Case {
        const char* entry;
        const char* sender;
        std::optional<ItemAddress> address;
    };
    // A name alone gets the default path /StatusNotifierItem, a name with a path is split at the
    // first slash, and a path alone needs the sender as its name. Names and paths have different
    // rules: "-" is fine in org.kde.StatusNotifierItem-12-1 but not in a path. A well-known name
    // needs a dot, and no element of it may begin with a digit.
    const Case cases[] = {
        {":1.42", "", ItemAddress{":1.42", "/StatusNotifierItem"}},
        {"org.kde.StatusNotifierItem-12-1", "", ItemAddress{"org.kde.StatusNotifierItem-12-1", "/StatusNotifierItem"}},
        {":1.7/org/ayatana/NotificationItem/app", "", ItemAddress{":1.7", "/org/ayatana/NotificationItem/app"}},
        {"/org/ayatana/NotificationItem/app", ":1.9", ItemAddress{":1.9", "/org/ayatana/NotificationItem/app"}},
        {"/path/without/sender", "", std::nullopt},
        {"no-dots", "", std::nullopt},
        {"org.1bad", "", std::nullopt},
        {":1.5/trailing/", "", std::nullopt},
        {":1.5//double", "", std::nullopt},
        {":1.5/bad-char", "", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ItemAddress::parse(c.entry, c.sender), c.address) << c.entry;
}

TEST(WatcherListTest, KeepsValidEntriesAndThePathsOfBareConnections) {
    const BusValue answer = BusDictionary{
        {"RegisteredStatusNotifierItems",
         BusList{":1.16", ":1.10/org/ayatana/NotificationItem/x", "not a name", std::int64_t{4}}},
        {"RegisteredSNIEntries",
         BusList{BusList{":1.16", BusValue::ObjectPath{"/org/ayatana/NotificationItem/pasystray"}},
                 BusList{":1.17", "relative/path"}, BusList{":1.18"}, "flat"}},
    };
    // Bad elements are skipped one by one, and the rest of the list survives. In the second list,
    // :1.17 falls out for its relative path, :1.18 for having no path and "flat" for not being a
    // pair.
    const WatcherList list = WatcherList::decode(answer);
    EXPECT_EQ(list.entries, (std::vector<std::string>{":1.16", ":1.10/org/ayatana/NotificationItem/x"}));
    using Path = std::pair<std::string, std::string>;
    EXPECT_EQ(list.paths, (std::vector<Path>{{":1.16", "/org/ayatana/NotificationItem/pasystray"}}));

    // A watcher without the paths property, or no dictionary at all.
    EXPECT_TRUE(WatcherList::decode(BusDictionary{{"RegisteredStatusNotifierItems", BusList{":1.2"}}}).paths.empty());
    EXPECT_TRUE(WatcherList::decode(BusValue("nonsense")).entries.empty());
}

}  // namespace
}  // namespace velomar
