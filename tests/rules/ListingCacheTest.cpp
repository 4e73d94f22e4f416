#include "rules/DefaultLocale.h"
#include "rules/ItemLogic.h"
#include "rules/ListingCache.h"
#include "rules/SearchFolding.h"
#include "rules/TextSearch.h"

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>

#include "rules/RecordIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace velomar {
namespace {

// The listing written the plain way, to hold both forms to: one collator comparison per sort
// comparison and a fresh ICU string search per record over texts in search form.
class ReferenceListing {
public:
    ReferenceListing() : folding_(icu::Locale::getDefault()) {
        const icu::Locale& locale = icu::Locale::getDefault();
        UErrorCode status = U_ZERO_ERROR;
        order_.reset(icu::Collator::createInstance(locale, status));
        order_->setStrength(icu::Collator::SECONDARY);
        order_->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        matching_.reset(
            dynamic_cast<icu::RuleBasedCollator*>(icu::Collator::createInstance(locale, status)));
        matching_->setStrength(icu::Collator::PRIMARY);
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    }

    std::vector<ItemRecord> filtered(const std::vector<ItemRecord>& records, std::string_view query,
                                     bool hiddenOnly, const IdentitySet& favorites) {
        const std::string_view trimmed = TextSearch::trimmed(query);
        std::vector<ItemRecord> kept;
        for (const ItemRecord& record : records) {
            if (hiddenOnly && !record.possiblyHidden) continue;
            if (!trimmed.empty() && !found(trimmed, record)) continue;
            kept.push_back(record);
        }
        std::stable_sort(kept.begin(), kept.end(), [&](const ItemRecord& a, const ItemRecord& b) {
            const bool aFavorite = favorites.contains(a.id);
            if (aFavorite != favorites.contains(b.id)) return aFavorite;
            UErrorCode status = U_ZERO_ERROR;
            const UCollationResult byName =
                order_->compareUTF8(a.application, b.application, status);
            if (byName != UCOL_EQUAL) return byName == UCOL_LESS;
            return a.id < b.id;
        });
        return kept;
    }

    std::vector<ItemRecord> list(const std::vector<ItemRecord>& records, std::string_view query,
                                 bool hiddenOnly, const IdentitySet& hiddenIDs,
                                 const IdentitySet& favorites) {
        std::vector<ItemRecord> kept;
        for (const ItemRecord& record : records) {
            if (!TextSearch::trimmed(query).empty() ||
                hiddenIDs.contains(record.id) == hiddenOnly) {
                kept.push_back(record);
            }
        }
        return filtered(kept, query, false, favorites);
    }

private:
    bool found(std::string_view query, const ItemRecord& record) {
        icu::UnicodeString pattern =
            icu::UnicodeString::fromUTF8(icu::StringPiece(query.data(), int32_t(query.size())));
        icu::UnicodeString text =
            icu::UnicodeString::fromUTF8(record.application + " " + record.title);
        folding_.apply(pattern);
        folding_.apply(text);
        // A pattern of nothing but accents matches nothing.
        if (pattern.isEmpty()) return false;
        UErrorCode status = U_ZERO_ERROR;
        icu::StringSearch search(pattern, text, matching_.get(), nullptr, status);
        return search.first(status) != USEARCH_DONE;
    }

    SearchFolding folding_;
    std::unique_ptr<icu::Collator> order_;
    std::unique_ptr<icu::RuleBasedCollator> matching_;
};

// One run of 300 changing calls, its choices drawn from `seed`.
void agreeAcrossChangingCalls(unsigned seed) {
    // Names and titles from pieces where a shortcut could go wrong: numbers, case, expansions,
    // combining marks, locale letters (Turkish i and ç, Danish aa, Swedish ö), malformed bytes.
    const std::string_view pieces[] = {"a", "e",    "i",  "s",       "c",  "ch",    "aa", "å",
                                       "ß", "ss",   "é",  "e\u0301", "İ",  "I",     "ı",  "ç",
                                       "ö", "o",    "2",  "10",      "9",  " ",     "ﬁ",  "½",
                                       "👩", "\xff", "Cl", "k",       "Zo", "\u200D"};
    const char* queries[] = {"",  "  ", "a", "I", "ı",      "ss", "ß", "e",
                             "É", "aa", "c", "2", "\u0301", "k",  "o"};
    const char* locales[] = {"en_US", "tr_TR", "da_DK", "sv_SE", "de@collation=phonebook"};

    std::mt19937 engine(seed);
    auto pick = [&](std::size_t n) { return std::size_t(engine() % n); };
    auto text = [&](int most) {
        std::string made;
        for (int n = 1 + int(pick(std::size_t(most))); n > 0; --n)
            made += pieces[pick(std::size(pieces))];
        return made;
    };
    auto record = [&] {
        // Few ids and names, so that ids repeat and applications share names.
        return ItemRecord{
            "o" + std::to_string(pick(6)) + "|" + text(1) + "|" + std::to_string(pick(3)), text(3),
            text(3), pick(3) == 0};
    };

    std::vector<ItemRecord> records;
    for (int i = 0; i < 12; ++i) records.push_back(record());
    IdentitySet hiddenIDs;
    IdentitySet favorites;
    ListingCache cache;
    std::unique_ptr<DefaultLocale> locale = std::make_unique<DefaultLocale>("en_US");
    std::string localeName = "en_US";

    for (int round = 0; round < 300; ++round) {
        // Change what a panel's caller changes between calls: a title or a name, records coming
        // and going or moving, the sets, the locale; or nothing.
        switch (pick(9)) {
            case 0:
                if (!records.empty()) records[pick(records.size())].title = text(3);
                break;
            case 1:
                if (!records.empty()) records[pick(records.size())].application = text(3);
                break;
            case 2:
                records.insert(records.begin() + std::ptrdiff_t(pick(records.size() + 1)),
                               record());
                break;
            case 3:
                if (!records.empty())
                    records.erase(records.begin() + std::ptrdiff_t(pick(records.size())));
                break;
            case 4:
                // By hand: std::shuffle draws differently from one standard library to another.
                for (std::size_t i = records.size(); i > 1; --i) {
                    std::swap(records[i - 1], records[pick(i)]);
                }
                break;
            case 5:
                if (!records.empty()) {
                    const std::string& id = records[pick(records.size())].id;
                    if (!hiddenIDs.erase(id)) hiddenIDs.insert(id);
                }
                break;
            case 6:
                if (!records.empty()) {
                    const std::string& id = records[pick(records.size())].id;
                    if (!favorites.erase(id)) favorites.insert(id);
                }
                break;
            case 7:
                locale.reset();
                localeName = locales[pick(std::size(locales))];
                locale = std::make_unique<DefaultLocale>(localeName.c_str());
                break;
            default:
                break;
        }
        const char* query = queries[pick(std::size(queries))];
        const bool hiddenOnly = pick(2) == 0;
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << localeName << ", query \""
                                        << query << "\", hiddenOnly " << hiddenOnly);

        ReferenceListing reference;
        const auto expectedList = reference.list(records, query, hiddenOnly, hiddenIDs, favorites);
        ASSERT_EQ(ItemLogic::list(records, query, hiddenOnly, hiddenIDs, favorites), expectedList);
        ASSERT_EQ(ItemLogic::list(records, query, hiddenOnly, hiddenIDs, favorites, cache),
                  expectedList);
        const auto expectedFiltered = reference.filtered(records, query, hiddenOnly, favorites);
        ASSERT_EQ(ItemLogic::filtered(records, query, hiddenOnly, favorites), expectedFiltered);
        ASSERT_EQ(ItemLogic::filtered(records, query, hiddenOnly, favorites, cache),
                  expectedFiltered);
    }
}

TEST(ListingCacheTest, AgreesWithTheReferenceAcrossChangingCalls) {
    // Fixed seeds, so that a failure comes back on every run; the trace names the seed.
    for (const unsigned seed : {1u, 7u, 42u, 2026u, 949765988u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        agreeAcrossChangingCalls(seed);
        if (HasFatalFailure()) return;
    }
}

TEST(ListingCacheTest, FollowsChangesBetweenCalls) {
    DefaultLocale english("en_US");
    std::vector<ItemRecord> records = {
        {"cay|0", "Çay", "Kettle", false},
        {"cz|0", "Cz", "Clock", false},
        {"ilik|0", "ılık", "Warm", false},
        {"icki|0", "içki", "Drink", false},
    };
    ListingCache cache;
    const auto listed = [&](const char* query) {
        return idsOf(ItemLogic::list(records, query, false, {}, {}, cache));
    };
    EXPECT_EQ(listed(""), (Ids{"cay|0", "cz|0", "icki|0", "ilik|0"}));
    EXPECT_EQ(listed("kettle"), (Ids{"cay|0"}));

    // A title changed under the same id: found by its new text only.
    records[0].title = "Teapot";
    EXPECT_EQ(listed("kettle"), Ids{});
    EXPECT_EQ(listed("TEAPOT"), (Ids{"cay|0"}));

    // A renamed application moves in the order.
    records[1].application = "Alpha";
    EXPECT_EQ(listed(""), (Ids{"cz|0", "cay|0", "icki|0", "ilik|0"}));

    {
        // Turkish: ç is a letter after c, ı a letter before i, and I is the capital of ı.
        DefaultLocale turkish("tr_TR");
        EXPECT_EQ(listed(""), (Ids{"cz|0", "cay|0", "ilik|0", "icki|0"}));
        EXPECT_EQ(listed("ILIK"), (Ids{"ilik|0"}));
    }
    EXPECT_EQ(listed(""), (Ids{"cz|0", "cay|0", "icki|0", "ilik|0"}));
    EXPECT_EQ(listed("ILIK"), Ids{});

    // The sets are read afresh on each call.
    EXPECT_EQ(idsOf(ItemLogic::list(records, "", false, {"cz|0"}, {"ilik|0"}, cache)),
              (Ids{"ilik|0", "cay|0", "icki|0"}));
    EXPECT_EQ(idsOf(ItemLogic::list(records, "", false, {"cz|0"}, {"cay|0"}, cache)),
              (Ids{"cay|0", "icki|0", "ilik|0"}));
    EXPECT_EQ(idsOf(ItemLogic::list(records, "", true, {"cz|0"}, {}, cache)), (Ids{"cz|0"}));
    EXPECT_EQ(idsOf(ItemLogic::list(records, "", true, {"icki|0"}, {}, cache)), (Ids{"icki|0"}));

    // Names come and go for long enough that the cache drops the old ones.
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i].application = "App " + std::to_string((round * 7 + int(i) * 13) % 100);
        }
        EXPECT_EQ(ItemLogic::list(records, "", false, {}, {}, cache),
                  ItemLogic::list(records, "", false, {}, {}));
    }

    // Fewer records, then none.
    records.resize(1);
    EXPECT_EQ(listed(""), (Ids{"cay|0"}));
    records.clear();
    EXPECT_EQ(listed("a"), Ids{});
}

}  // namespace
}  // namespace velomar
