/*
 * Checks how window-list dictionaries become MenuBarWindow values and how one of those windows is
 * then tied to a menu bar item. The helpers build a well-formed entry, and the decoding cases
 * remove or replace a field of it. Matching is first tested on a few hand-placed windows, then on
 * random lists where WindowIndex and the plain matcher get the same input and have to give the
 * same answer. The random test relies on the matcher as its reference, so the hand-placed cases
 * are what pin down the matching rule itself.
 */
#include "macos/discovery/MenuBarWindow.h"
#include "macos/discovery/WindowIndex.h"
#include "macos/rules/MacItemRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace velomar {
namespace {

// Takes Values rather than typed numbers so that a case can put text, a double or a broken
// dictionary into a field.
ValueDictionary entry(Value number, Value pid, Value bounds, Value layer) {
    return ValueDictionary{{"kCGWindowNumber", std::move(number)},
                           {"kCGWindowOwnerPID", std::move(pid)},
                           {"kCGWindowBounds", std::move(bounds)},
                           {"kCGWindowLayer", std::move(layer)},
                           {"kCGWindowOwnerName", "Clock"}};
}

Value window(std::int64_t id, std::int64_t pid, Rect frame = Rect(10, 0, 24, 24),
             std::int64_t layer = 25) {
    return entry(id, pid, dictionaryFromRect(frame), layer);
}

// Works on a copy, so the entry passed in stays whole. The value must hold a dictionary, because
// the result of dictionary() is dereferenced without a check.
Value without(Value dict, const std::string& key) {
    auto d = *dict.dictionary();
    d.erase(key);
    return d;
}

struct DecodeCase {
    std::string name;
    std::optional<Value> list;
    std::vector<MenuBarWindow> expected;
};

TEST(MenuBarWindowDecode, KeepsWellFormedEntriesAndDropsOnlyBadOnes) {
    const MenuBarWindow a{1, 7, Rect(10, 0, 24, 24), 25};
    const MenuBarWindow b{2, 7, Rect(10, 0, 24, 24), 25};
    const Value noHeight = ValueDictionary{{"X", 1}, {"Y", 0}, {"Width", 24}};
    const std::vector<DecodeCase> cases{
        {"absent", std::nullopt, {}},
        {"not an array", Value(ValueDictionary{}), {}},
        {"a string", Value("windows"), {}},
        {"empty array", Value(ValueArray{}), {}},
        {"one element not a dictionary", Value(ValueArray{window(1, 7), Value(3)}), {}},
        {"well formed, order kept", Value(ValueArray{window(2, 7), window(1, 7)}), {b, a}},
        {"layer missing",
         Value(ValueArray{window(1, 7), without(window(3, 7), "kCGWindowLayer"), window(2, 7)}),
         {a, b}},
        {"number missing", Value(ValueArray{without(window(3, 7), "kCGWindowNumber")}), {}},
        {"pid missing", Value(ValueArray{without(window(3, 7), "kCGWindowOwnerPID")}), {}},
        {"bounds missing", Value(ValueArray{without(window(3, 7), "kCGWindowBounds")}), {}},
        {"number as text", Value(ValueArray{entry("3", 7, dictionaryFromRect(a.frame), 25)}), {}},
        {"negative number", Value(ValueArray{window(-3, 7)}), {}},
        {"number beyond 32 bits", Value(ValueArray{window(std::int64_t{1} << 32, 7)}), {}},
        {"number as a whole double",
         Value(ValueArray{entry(1.0, 7, dictionaryFromRect(a.frame), 25)}),
         {a}},
        {"fractional pid", Value(ValueArray{entry(1, 7.5, dictionaryFromRect(a.frame), 25)}), {}},
        {"pid beyond 32 bits",
         Value(ValueArray{entry(1, std::int64_t{1} << 31, dictionaryFromRect(a.frame), 25)}),
         {}},
        {"bounds as text", Value(ValueArray{entry(1, 7, a.frame.text(), 25)}), {}},
        {"bounds without height", Value(ValueArray{entry(1, 7, noHeight, 25)}), {}},
        {"layer as text", Value(ValueArray{entry(1, 7, dictionaryFromRect(a.frame), "25")}), {}},
        {"layer as a whole double",
         Value(ValueArray{entry(1, 7, dictionaryFromRect(a.frame), 25.0)}),
         {a}},
        {"layer fractional", Value(ValueArray{entry(1, 7, dictionaryFromRect(a.frame), 25.5)}), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MenuBarWindow::decode(c.list), c.expected) << c.name;
    }
}

// A process described by its pid and bundle identifier alone; the remaining answers are fixed
// because these cases do not depend on them.
class FakeApp : public RunningApplication {
public:
    FakeApp(ProcessID pid, std::optional<std::string> bundle) : pid_(pid), bundle_(bundle) {}
    ProcessID processIdentifier() const override { return pid_; }
    std::optional<std::string> bundleIdentifier() const override { return bundle_; }
    std::optional<std::string> localizedName() const override { return std::nullopt; }
    std::optional<Image> icon() const override { return std::nullopt; }
    bool isTerminated() const override { return false; }

private:
    ProcessID pid_;
    std::optional<std::string> bundle_;
};

// The whole identifier has to be equal once letter case is ignored. A longer identifier with the
// same prefix, a one-word spelling difference and an absent identifier are left out, so pids 1 and
// 2 remain.
TEST(MenuBarWindowHosts, OnlyControlCenterInAnyLetterCase) {
    const std::vector<RunningApplicationRef> apps{
        std::make_shared<FakeApp>(1, "com.apple.controlcenter"),
        std::make_shared<FakeApp>(2, "COM.Apple.ControlCenter"),
        std::make_shared<FakeApp>(3, "com.apple.controlcenter.helper"),
        std::make_shared<FakeApp>(4, "com.apple.controlcentre"),
        std::make_shared<FakeApp>(5, std::nullopt),
        std::make_shared<FakeApp>(6, "com.example.clock"),
    };
    EXPECT_EQ(MenuBarWindow::hostPIDs(apps), (std::set<ProcessID>{1, 2}));
}

TEST(MenuBarWindowMatch, PicksTheSingleFitAndNeverGuesses) {
    const Rect item(100, 0, 24, 24);
    // This window and its twin lie one point to either side of the item, so neither is closer than
    // the other.
    const MenuBarWindow own{1, 7, Rect(101, 0, 24, 24), 25};
    const MenuBarWindow twin{2, 7, Rect(99, 0, 24, 24), 25};
    const MenuBarWindow lowerLayer{3, 7, item, 24};
    const MenuBarWindow stranger{4, 8, item, 25};
    const MenuBarWindow hosted{5, 50, item, 25};

    // The windows on layer 24 and of pid 8 have exactly the item's frame, yet the window one point
    // off wins: layer and owner must fit, however good the position is.
    EXPECT_EQ(MenuBarWindow::match(item, 7, {}, {lowerLayer, own, stranger}), own);
    EXPECT_EQ(MenuBarWindow::match(item, 7, {}, {own, twin}), std::nullopt);
    // The same pair in reverse order, which would expose a matcher that simply takes the first or
    // the last fit.
    EXPECT_EQ(MenuBarWindow::match(item, 7, {}, {twin, own}), std::nullopt);
    EXPECT_EQ(MenuBarWindow::match(std::nullopt, 7, {}, {own}), std::nullopt);
    EXPECT_EQ(MenuBarWindow::match(item, 7, {}, {hosted}), std::nullopt);
    // With pid 50 among the hosts, its window may stand for an item owned by pid 7. The window of
    // pid 8 still does not count, so the fit stays unique.
    EXPECT_EQ(MenuBarWindow::match(item, 7, {50}, {hosted, stranger}), hosted);
}

// The index is what the scan uses; it must answer exactly like the plain matcher, ambiguity
// included, on crowded lists where several windows sit within the matching band.
TEST(WindowIndexTest, AgreesWithThePlainMatcherOnRandomCrowdedLists) {
    // The fixed seed makes a failing trial repeatable with the same standard library.
    std::mt19937 random(20240611);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    // Gives 0 to n - 1, so n must be at least 1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const double nan = std::numeric_limits<double>::quiet_NaN();

    int matched = 0;
    int ambiguous = 0;
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<MenuBarWindow> windows;
        // Between 0 and 39 windows, so empty lists are covered too.
        const int count = pick(40);
        for (int i = 0; i < count; ++i) {
            // About one width in ten is NaN, which compares false with everything and could upset
            // an index that relies on ordering.
            const double width = pick(10) == 0 ? nan : uniform(10, 40);
            // Ids come from just 20 values and pids from four, so longer lists repeat ids,
            // sometimes under the same owner. That is what makes the first-entry rule of find
            // worth checking below.
            windows.push_back({static_cast<WindowID>(pick(20)), 1 + pick(4),
                               Rect(uniform(0, 60), uniform(-2, 2), width, uniform(18, 26)),
                               pick(6) == 0 ? 24 : 25});
        }
        std::set<ProcessID> hosts;
        if (pick(2) == 0) hosts.insert(1 + pick(4));
        const WindowIndex index(windows);

        for (int probe = 0; probe < 20; ++probe) {
            const ProcessID owner = 1 + pick(4);
            std::optional<Rect> frame;
            if (pick(15) != 0) frame = Rect(uniform(0, 60), 0, uniform(10, 40), 22);
            const auto expected = MenuBarWindow::match(frame, owner, hosts, windows);
            ASSERT_EQ(index.match(frame, owner, hosts), expected) << "trial " << trial;
            if (expected) ++matched;
            // Counts probes that had a frame and were refused although more than one window passed
            // the rule. A probe without a frame, or with no fitting window, is not ambiguous.
            if (!expected && frame && std::ranges::count_if(windows, [&](const MenuBarWindow& w) {
                                          return MacItemRules::matchesStatusWindow(
                                              frame, w.frame, w.pid, owner, hosts, w.layer);
                                      }) > 1) {
                ++ambiguous;
            }

            // Plain search for the first window in list order with both this id and this owner;
            // the index has to return that same entry when duplicates exist.
            const MenuBarWindow* first = nullptr;
            const WindowID id = static_cast<WindowID>(pick(20));
            for (const auto& w : windows) {
                if (w.id == id && w.pid == owner) {
                    first = &w;
                    break;
                }
            }
            // Frames may hold NaN, which never equals itself: compare their texts.
            const auto found = index.find(id, owner);
            // Has to be an ASSERT: it ends the test on a disagreement, before the null pointer
            // could be read below.
            ASSERT_EQ(found.has_value(), first != nullptr);
            if (found) {
                EXPECT_EQ(std::tie(found->id, found->pid, found->layer),
                          std::tie(first->id, first->pid, first->layer));
                EXPECT_EQ(found->frame.text(), first->frame.text());
            }
        }
    }
    // The random lists must exercise both outcomes, or the comparison proves little.
    EXPECT_GT(matched, 100);
    // The 300 trials with 20 probes each give 6000 comparisons, from which both counters must pass
    // 100.
    EXPECT_GT(ambiguous, 100);
}

}  // namespace
}  // namespace velomar
