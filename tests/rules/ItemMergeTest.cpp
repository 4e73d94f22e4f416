/*
 * Checks which copy of an item survives when freshly discovered items are merged with cached ones.
 * Live fresh items stay, the last of each identity winning. A cached item fills a gap only if it
 * is alive, its identity is in the hidden set and no live fresh item has that identity.
 */
#include "rules/ItemLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velomar {
namespace {

// Stands in for a discovered item: only what merging looks at, plus a tag to tell copies apart.
struct Found {
    std::string id;
    bool alive = true;
    std::string tag;
};

using Tags = std::vector<std::string>;

Tags mergedTags(const std::vector<Found>& fresh, const std::vector<Found>& cached,
                const IdentitySet& hidden) {
    // The explicit return type hands out the identity by reference; a plain lambda would return a
    // copy.
    const auto merged = ItemLogic::mergeDiscovered(
        fresh, cached, hidden, [](const Found& f) -> const std::string& { return f.id; },
        [](const Found& f) { return f.alive; });
    Tags tags;
    for (const auto& item : merged) tags.push_back(item.tag);
    // The merge promises no order; list() orders for display.
    std::sort(tags.begin(), tags.end());
    return tags;
}

TEST(ItemMergeTest, Cases) {
    struct Case {
        const char* name;
        std::vector<Found> fresh;
        std::vector<Found> cached;
        IdentitySet hidden;
        // Written in sorted order, since mergedTags sorts before the comparison.
        Tags expected;
    };
    // In the first case b is not hidden, c is dead and the second a repeats an identity, which
    // leaves a-cached and d-cached. Among cached copies the first wins, among fresh ones the last.
    const Case cases[] = {
        {"empty fresh keeps hidden live cached items, one per identity",
         {},
         {{"a", true, "a-cached"},
          {"b", true, "b-not-hidden"},
          {"c", false, "c-dead"},
          {"a", true, "a-second-copy"},
          {"d", true, "d-cached"}},
         {"a", "c", "d"},
         {"a-cached", "d-cached"}},
        {"fresh wins over cached",
         {{"a", true, "a-fresh"}},
         {{"a", true, "a-cached"}},
         {"a"},
         {"a-fresh"}},
        {"later fresh wins over earlier fresh",
         {{"a", true, "a-first"}, {"a", true, "a-second"}},
         {},
         {},
         {"a-second"}},
        {"dead fresh dropped, hidden or not; a live cached copy survives",
         {{"a", false, "a-fresh-dead"}, {"b", false, "b-fresh-dead"}},
         {{"a", true, "a-cached"}},
         {"a", "b"},
         {"a-cached"}},
        {"vanished items not in the hidden set are dropped",
         {{"x", true, "x-fresh"}},
         {{"y", true, "y-cached"}},
         {},
         {"x-fresh"}},
        {"nothing at all", {}, {}, {"a"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mergedTags(c.fresh, c.cached, c.hidden), c.expected);
    }
}

TEST(ItemMergeTest, AskIsAliveOnlyForHiddenCachedItems) {
    // Both items are alive, so the answers could not tell them apart; the recorded calls do.
    const std::vector<Found> cached = {{"shown", true, "s"}, {"hidden", true, "h"}};
    std::vector<std::string> asked;
    ItemLogic::mergeDiscovered(
        std::vector<Found>{}, cached, IdentitySet{"hidden"},
        [](const Found& f) { return f.id; },  // by value: a temporary identity must do too
        [&](const Found& f) {
            asked.push_back(f.id);
            return true;
        });
    // Equality also proves that the hidden item is asked about just once.
    EXPECT_EQ(asked, std::vector<std::string>{"hidden"});
}

}  // namespace
}  // namespace velomar
