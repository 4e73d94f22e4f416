/*
 * Checks the window lists that the simulated window server hands out: their order, the filtering
 * options, the keys in a description and the answer when the server is unavailable. The fixture
 * builds one desktop and gives its windows readable labels, so that expected lists can be written
 * as names instead of window numbers. Tests ask by option and pivot window, or by an explicit
 * array of numbers, and turn the resulting dictionaries back into labels.
 */
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace velomar::sim {
namespace {

using test::SimWorld;
namespace opt = window_list_option;

// Ordinary windows listed out of layer order, named after what they are; "off" is off every
// screen, "desk" is a desktop element. Application 7 has two status items.
class WindowListTest : public ::testing::Test {
protected:
    // Fills ids from an unfiltered list, so that even the off-screen window and the desktop
    // element can be looked up by label. The world must be built first, since both the list and
    // the labels are read from it.
    WindowListTest()
        : world(R"({"applications": [{"pid": 7, "name": "Seven",
                                       "statusItems": [{"width": 30}, {"width": 20}]}],
                    "windows": [
              {"pid": 8, "layer": 0, "frame": [0, 100, 400, 300], "ownerName": "back"},
              {"pid": 8, "layer": -2147483624, "frame": [0, 0, 1440, 900], "ownerName": "desk"},
              {"pid": 8, "layer": 25, "frame": [10, 0, 50, 24], "ownerName": "bar"},
              {"pid": 8, "layer": 1000, "frame": [500, 300, 200, 100], "ownerName": "overlay"},
              {"pid": 8, "layer": 0, "frame": [5000, 100, 400, 300], "ownerName": "off"},
              {"pid": 8, "layer": 3, "frame": [20, 40, 300, 200], "ownerName": "mid"}]})") {
        for (const auto& w : list(opt::all, nullWindowID)) ids[labelOf(w)] = number(w);
    }

    // Dereferences without checking, so it needs a description that carries its window number.
    static WindowID number(const Value& w) {
        return *w.dictionary()->at(std::string(window_key::number)).uint32();
    }
    // The two status items share the owner name "Seven", so they are told apart by window number
    // and become "item0" and "item1". Other windows fall back to their owner name, which has to be
    // present.
    std::string labelOf(const Value& w) const {
        const WindowID id = number(w);
        // Application 7 has exactly two items, and statusWindowOf is dereferenced unchecked, so
        // this bound has to match the scenario in the constructor.
        for (int i = 0; i < 2; ++i) {
            if (world.desktop.statusWindowOf(7, i)->id == id) return "item" + std::to_string(i);
        }
        return *w.dictionary()->at(std::string(window_key::ownerName)).string();
    }
    // Expects the server to answer: an unavailable one gives no value to dereference, which is why
    // the fault test calls the platform directly.
    ValueArray list(std::uint32_t option, WindowID relativeTo) {
        return *world.platform.windowServer.copyWindowInfo(option, relativeTo)->array();
    }
    std::vector<std::string> labels(const ValueArray& windows) const {
        std::vector<std::string> result;
        for (const auto& w : windows) result.push_back(labelOf(w));
        return result;
    }

    SimWorld world;
    std::map<std::string, WindowID> ids;
};

TEST_F(WindowListTest, ListsFrontToBackAndHonoursTheOptions) {
    using Labels = std::vector<std::string>;
    struct Case {
        const char* what;
        std::uint32_t option;
        // A label from ids, not a number, because window numbers are known only once the world
        // exists.
        const char* relativeTo;
        Labels expected;
    };
    // Status windows come right to left, ahead of ordinary windows on their own layer.
    const Case cases[] = {
        {"all", opt::all, "", {"overlay", "item0", "item1", "bar", "mid", "back", "off", "desk"}},
        {"no desktop",
         opt::excludeDesktopElements,
         "",
         {"overlay", "item0", "item1", "bar", "mid", "back", "off"}},
        {"on screen",
         opt::onScreenOnly,
         "",
         {"overlay", "item0", "item1", "bar", "mid", "back", "desk"}},
        {"above", opt::onScreenAboveWindow, "bar", {"overlay", "item0", "item1"}},
        {"above, including",
         opt::onScreenAboveWindow | opt::includingWindow,
         "bar",
         {"overlay", "item0", "item1", "bar"}},
        {"below", opt::onScreenBelowWindow, "item1", {"bar", "mid", "back", "desk"}},
        {"below, including, no desktop",
         opt::onScreenBelowWindow | opt::includingWindow | opt::excludeDesktopElements,
         "item1",
         {"item1", "bar", "mid", "back"}},
        {"above an unknown window",
         opt::onScreenAboveWindow,
         "?",
         {"overlay", "item0", "item1", "bar", "mid", "back", "desk"}},
    };
    for (const auto& c : cases) {
        // Both "" and "?" are missing from ids and become 99999, a number that no window here has.
        // The first four kinds of list that leave the label empty do not depend on a pivot;
        // "above" with an unknown pivot gives the whole on-screen list, desktop element included.
        const WindowID pivot = ids.contains(c.relativeTo) ? ids.at(c.relativeTo) : 99999;
        EXPECT_EQ(labels(list(c.option, pivot)), c.expected) << c.what;
    }
}

TEST_F(WindowListTest, DescriptionsNameTheirOwnersAndLeaveOutOmittedKeys) {
    // A world of its own, because this test needs an application without a name and a window that
    // omits keys.
    SimWorld plain(R"({"applications": [{"pid": 7, "name": "Seven", "statusItems": [{}]},
                                        {"pid": 9, "statusItems": [{}]}],
                       "windows": [{"pid": 7, "layer": 0, "frame": [1, 2, 3, 4],
                                    "omitKeys": ["kCGWindowOwnerName", "kCGWindowLayer"]}]})");
    // Keeps this process's item in existence while the list is taken; it accounts for the third of
    // the four windows.
    auto own = plain.platform.statusBar.createStatusItem(squareStatusItemLength);
    const auto windows = *plain.platform.windowServer.copyWindowInfo(opt::all, nullWindowID);
    const auto& all = *windows.array();
    ASSERT_EQ(all.size(), 4u);  // 7's item, 9's item, this process's item, the ordinary window
    const auto key = [](std::string_view k) { return std::string(k); };
    const auto& seven = *all[0].dictionary();
    EXPECT_EQ(*seven.at(key(window_key::ownerName)).string(), "Seven");
    EXPECT_EQ(seven.at(key(window_key::ownerPID)).int64(), 7);
    EXPECT_EQ(seven.at(key(window_key::layer)).int64(), statusWindowLayer);
    EXPECT_EQ(rectFromDictionary(seven.at(key(window_key::bounds))), plain.frameOf(7));
    // A missing name leaves the key out altogether instead of giving an empty string, so readers
    // have to test for the key before using it.
    EXPECT_FALSE(all[1].dictionary()->contains(key(window_key::ownerName)));  // 9 has no name
    EXPECT_EQ(*all[2].dictionary()->at(key(window_key::ownerName)).string(), "Velomar");
    EXPECT_EQ(all[2].dictionary()->at(key(window_key::ownerPID)).int64(), 4242);
    const auto& ordinary = *all[3].dictionary();
    // Counting the keys shows that the two omitted ones are gone and that nothing was put in their
    // place.
    EXPECT_EQ(ordinary.size(), 3u);
    EXPECT_FALSE(ordinary.contains(key(window_key::ownerName)));
    EXPECT_FALSE(ordinary.contains(key(window_key::layer)));
    EXPECT_EQ(rectFromDictionary(ordinary.at(key(window_key::bounds))), Rect(1, 2, 3, 4));
}

TEST_F(WindowListTest, DescriptionsComeInTheOrderAskedWithoutUnknownWindows) {
    // One number twice and one unknown: four numbers asked for give three descriptions, with the
    // repeated window described twice and 99999 skipped without a gap.
    const std::vector<WindowID> asked{ids.at("off"), 99999, ids.at("item0"), ids.at("off")};
    const auto windows = world.platform.windowServer.createDescriptionFromArray(asked);
    ASSERT_TRUE(windows.has_value());
    EXPECT_EQ(labels(*windows->array()), (std::vector<std::string>{"off", "item0", "off"}));

    FaultSetup faults;
    // An unavailable server gives no value at all, which callers can tell from an empty list.
    faults.windowServerUnavailable = true;
    world.desktop.setFaults(faults);
    EXPECT_FALSE(world.platform.windowServer.createDescriptionFromArray(asked).has_value());
    EXPECT_FALSE(world.platform.windowServer.copyWindowInfo(opt::all, nullWindowID).has_value());
}

}  // namespace
}  // namespace velomar::sim
