#include "rules/DefaultLocale.h"
#include "rules/ItemLogic.h"
#include "rules/ListingCache.h"

#include "rules/RecordIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velomar {
namespace {

class ItemListingTest : public ::testing::Test {
protected:
    DefaultLocale locale_{"en_US"};
};

// Alpha and Gamma are in the menu bar; Beta is in the hidden set and flagged possibly hidden.
const std::vector<ItemRecord> panelRecords = {
    {"org.gamma|secret|0", "Gamma", "Notes", false},
    {"org.beta|battery|0", "Beta", "Battery", true},
    {"org.alpha|clock|0", "Alpha", "Horloge à café", false},
};
const IdentitySet panelHidden = {"org.beta|battery|0"};

TEST_F(ItemListingTest, QueryAndListChoice) {
    struct Case {
        const char* query;
        bool hiddenOnly;
        Ids expected;
    };
    const Case cases[] = {
        {"", false, {"org.alpha|clock|0", "org.gamma|secret|0"}},
        {"   ", false, {"org.alpha|clock|0", "org.gamma|secret|0"}},
        {"", true, {"org.beta|battery|0"}},
        {" \t\r\n", true, {"org.beta|battery|0"}},
        {"\u00A0\u3000\u2028", true, {"org.beta|battery|0"}},  // non-ASCII white space
        // A search covers hidden and visible items whatever the list choice.
        {"batt", false, {"org.beta|battery|0"}},
        {"alpha", true, {"org.alpha|clock|0"}},
        {" notes\n", true, {"org.gamma|secret|0"}},
        {"\u3000notes\u00A0", false, {"org.gamma|secret|0"}},
        // Case- and diacritic-insensitive, in both directions.
        {"HORLOGE A CAFE", false, {"org.alpha|clock|0"}},
        {"Cafè", false, {"org.alpha|clock|0"}},
        // The search runs across the space that joins application and title.
        {"alpha horl", false, {"org.alpha|clock|0"}},
        {"ha ho", false, {"org.alpha|clock|0"}},
        // The id is never searched.
        {"secret", false, {}},
        {"org.", false, {}},
        // Inner white space is part of the query.
        {"no tes", false, {}},
        {"a", true, {"org.alpha|clock|0", "org.beta|battery|0", "org.gamma|secret|0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "query \"" << c.query << "\" hiddenOnly " << c.hiddenOnly);
        EXPECT_EQ(idsOf(ItemLogic::list(panelRecords, c.query, c.hiddenOnly, panelHidden, {})),
                  c.expected);
    }
}

TEST_F(ItemListingTest, FilteredRestrictsToPossiblyHiddenRecords) {
    const std::vector<ItemRecord> records = {
        {"a|1|0", "Alpha", "One", true},
        {"b|2|0", "Beta", "Two", false},
        {"c|3|0", "Gamma", "Three", true},
    };
    EXPECT_EQ(idsOf(ItemLogic::filtered(records, "", true, {})), (Ids{"a|1|0", "c|3|0"}));
    EXPECT_EQ(idsOf(ItemLogic::filtered(records, " t", true, {})), (Ids{"c|3|0"}));
    EXPECT_EQ(idsOf(ItemLogic::filtered(records, "t", false, {})), (Ids{"b|2|0", "c|3|0"}));
    EXPECT_TRUE(ItemLogic::filtered({}, "x", false, {}).empty());
}

TEST_F(ItemListingTest, RecordsComeBackWhole) {
    const std::vector<ItemRecord> records = {{"b|x|0", "B", "Title b", true},
                                             {"a|x|0", "A", "Title a", false}};
    const auto listed = ItemLogic::filtered(records, "", false, {});
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], records[1]);
    EXPECT_EQ(listed[1], records[0]);
}

TEST_F(ItemListingTest, DisplayOrder) {
    struct Case {
        const char* name;
        std::vector<ItemRecord> records;  // given in reverse of the expected order
        IdentitySet favorites = {};
    };
    const Case cases[] = {
        {"trailing numbers by value", {{"x|0", "App 10", "", false}, {"y|0", "App 9", "", false}}},
        {"embedded numbers by value",
         {{"x|0", "tool10b", "", false}, {"y|0", "Tool2b", "", false}}},
        {"case does not count",
         {{"x|0", "cherry", "", false}, {"y|0", "Banana", "", false}, {"z|0", "apple", "", false}}},
        {"accented letters among their base letters",
         {{"x|0", "Finder", "", false}, {"y|0", "Émail", "", false}, {"z|0", "Dock", "", false}}},
        {"same application: id by code point, capital first",
         {{"com.x|alpha|0", "Clock", "A", false}, {"com.x|Zeta|0", "Clock", "B", false}}},
        {"names equal but for case: id decides",
         {{"b|0", "foo", "", false}, {"a|0", "Foo", "", false}}},
        {"id by code point, not by number",
         {{"com.x|i|2", "X", "", false}, {"com.x|i|10", "X", "", false}}},
        {"title takes no part", {{"b|0", "Same", "Aaa", false}, {"a|0", "Same", "Zzz", false}}},
        {"favourite before every other name",
         {{"a|0", "Alpha", "", false}, {"z|0", "Zulu", "", false}},
         {"z|0"}},
        {"favourites among themselves by name",
         {{"c|0", "Alpha", "", false}, {"b|0", "Zulu", "", false}, {"a|0", "Yankee", "", false}},
         {"a|0", "b|0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ids expected;
        for (auto it = c.records.rbegin(); it != c.records.rend(); ++it) expected.push_back(it->id);
        EXPECT_EQ(idsOf(ItemLogic::filtered(c.records, "", false, c.favorites)), expected);
        EXPECT_EQ(idsOf(ItemLogic::list(c.records, "", false, {}, c.favorites)), expected);
    }
}

TEST_F(ItemListingTest, EqualIdsKeepInputOrder) {
    const std::vector<ItemRecord> records = {
        {"dup|0", "Same", "first", false},
        {"dup|0", "Same", "second", false},
        {"aaa|0", "Same", "third", false},
        {"dup|0", "Same", "fourth", false},
    };
    const auto listed = ItemLogic::filtered(records, "", false, {});
    std::vector<std::string> titles;
    for (const auto& record : listed) titles.push_back(record.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"third", "first", "second", "fourth"}));
}

TEST_F(ItemListingTest, QueryWithoutSearchableLettersFindsNothing) {
    // A lone combining mark or joiner carries no weight in the collation: it is not an empty
    // search (which would list everything), it simply matches no record.
    const std::vector<ItemRecord> records = {{"a|0", "Cafe\u0301", "", false},
                                             {"b|0", "Plain", "", false}};
    EXPECT_TRUE(ItemLogic::list(records, "\u0301", false, {}, {}).empty());
    EXPECT_TRUE(ItemLogic::list(records, "\u200D", false, {}, {}).empty());
    EXPECT_EQ(idsOf(ItemLogic::list(records, "CAFÉ", false, {}, {})), (Ids{"a|0"}));
}

TEST_F(ItemListingTest, MalformedUtf8IsReadAsReplacementCharacters) {
    const std::vector<ItemRecord> records = {{"a|0", "Bad \xff\xfe name", "t", false},
                                             {"b|0", "Good", "t", false}};
    EXPECT_EQ(idsOf(ItemLogic::filtered(records, "", false, {})), (Ids{"a|0", "b|0"}));
    EXPECT_EQ(idsOf(ItemLogic::list(records, "name", false, {}, {})), (Ids{"a|0"}));
    EXPECT_EQ(idsOf(ItemLogic::list(records, "\xc3", false, {}, {})), (Ids{"a|0"}));
    EXPECT_EQ(ItemLogic::list(records, " \xff ", true, {}, {}).size(), 1u);
}

struct LocaleCase {
    const char* locale;
    const char* text;
    const char* query;
    bool found;
};

TEST(ItemListingLocaleTest, DottedAndDotlessIFollowTheLocale) {
    const LocaleCase cases[] = {
        // Dotted capital İ is the capital of i in both languages.
        {"tr_TR", "İSTANBUL", "istanbul", true},
        {"en_US", "İSTANBUL", "istanbul", true},
        {"tr_TR", "iğne", "İĞNE", true},
        {"en_US", "iğne", "İĞNE", true},
        // Plain capital I is the capital of dotless ı to a Turkish reader, of i to an English one.
        {"tr_TR", "ISPARTA", "isparta", false},
        {"en_US", "ISPARTA", "isparta", true},
        {"tr_TR", "ISPARTA", "ısparta", true},
        {"tr_TR", "ılık", "ILIK", true},
        {"en_US", "ılık", "ILIK", false},
        // A "C" environment gives ICU the POSIX locale, whose own collation is by code point;
        // search must stay case- and accent-blind there too.
        {"en_US_POSIX", "Wi-Fi", "wi", true},
        {"en_US_POSIX", "Café", "CAFE", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.locale << ": \"" << c.query << "\" in \"" << c.text << "\"");
        DefaultLocale locale(c.locale);
        const std::vector<ItemRecord> records = {{"id|0", "App", c.text, false}};
        EXPECT_EQ(ItemLogic::list(records, c.query, false, {}, {}).size(), c.found ? 1u : 0u);
    }
}

TEST(ItemListingLocaleTest, AccentsAreIgnoredInEveryLocale) {
    // Turkish collation keeps ç ğ ö ş ü as letters of their own, Danish å; a search still finds
    // them without their marks, and with marks a plain text does not hide them either.
    const LocaleCase cases[] = {
        {"tr_TR", "Görünüm", "gorunum", true},
        {"en_US", "Görünüm", "gorunum", true},
        {"tr_TR", "Müzik", "muzik", true},
        {"en_US", "Müzik", "muzik", true},
        {"tr_TR", "Çay", "cay", true},
        {"en_US", "Çay", "cay", true},
        {"tr_TR", "Değer", "deger", true},
        {"en_US", "Değer", "deger", true},
        {"tr_TR", "Şarkı", "SARK", true},
        {"en_US", "Şarkı", "SARK", true},
        {"tr_TR", "Århus", "arhus", true},
        {"en_US", "Århus", "arhus", true},
        {"da_DK", "Århus", "arhus", true},
        {"tr_TR", "Muzik", "MÜZİK", true},
        {"tr_TR", "Cay", "ÇAY", true},
        {"en_US", "Gorunum", "GÖRÜNÜM", true},
        // Marks go, letters do not: ı is no i, and dotless I stays Turkish.
        {"tr_TR", "Şarkı", "sarki", false},
        {"tr_TR", "ŞARKI", "şarkı", true},
        {"en_US", "Şarkı", "sarki", false},
        {"tr_TR", "Müzik", "MUZIK", false},
        {"en_US", "Müzik", "MUZIK", true},
        {"tr_TR", "Görünüm", "gorunux", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.locale << ": \"" << c.query << "\" in \"" << c.text << "\"");
        DefaultLocale locale(c.locale);
        const std::vector<ItemRecord> records = {{"id|0", "App", c.text, false}};
        EXPECT_EQ(ItemLogic::list(records, c.query, false, {}, {}).size(), c.found ? 1u : 0u);
        // The same through a cache kept between listings, as the model lists.
        ListingCache cache;
        EXPECT_EQ(ItemLogic::list(records, c.query, false, {}, {}, cache).size(),
                  c.found ? 1u : 0u);
    }
}

TEST(ItemListingLocaleTest, TurkishLettersOrderByLocale) {
    struct Case {
        const char* locale;
        Ids expected;
    };
    const std::vector<ItemRecord> records = {
        {"cz|0", "Cz", "", false},     {"cay|0", "Çay", "", false},   {"ilik|0", "ılık", "", false},
        {"icki|0", "içki", "", false}, {"uzay|0", "Uzay", "", false}, {"ulke|0", "Ülke", "", false},
    };
    const Case cases[] = {
        // Turkish: ç is a letter after c, ı a letter before i, ü a letter after u.
        {"tr_TR", {"cz|0", "cay|0", "ilik|0", "icki|0", "uzay|0", "ulke|0"}},
        // English: ç and ü are letters with a mark, ı a letter after i.
        {"en_US", {"cay|0", "cz|0", "icki|0", "ilik|0", "ulke|0", "uzay|0"}},
        {"en_US_POSIX", {"cay|0", "cz|0", "icki|0", "ilik|0", "ulke|0", "uzay|0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        DefaultLocale locale(c.locale);
        EXPECT_EQ(idsOf(ItemLogic::filtered(records, "", false, {})), c.expected);
    }
}

}  // namespace
}  // namespace velomar
