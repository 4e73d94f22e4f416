#include "rules/SearchFolding.h"
#include "rules/TextSearch.h"

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace velomar {
namespace {

// What TextSearch must agree with: a fresh ICU string search at primary strength over the joined
// text, both in search form.
bool icuFinds(std::string_view pattern, const std::string& text, const icu::Locale& locale) {
    SearchFolding folding(locale);
    auto needle =
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), int32_t(pattern.size())));
    auto haystack = icu::UnicodeString::fromUTF8(text);
    folding.apply(needle);
    folding.apply(haystack);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RuleBasedCollator> collator(
        dynamic_cast<icu::RuleBasedCollator*>(icu::Collator::createInstance(locale, status)));
    collator->setStrength(icu::Collator::PRIMARY);
    // ICU refuses an empty pattern; a pattern of nothing but accents matches nothing.
    if (needle.isEmpty() || haystack.isEmpty()) return false;
    icu::StringSearch search(needle, haystack, collator.get(), nullptr, status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return search.first(status) != USEARCH_DONE;
}

TEST(TextSearchTest, AgreesWithIcuStringSearch) {
    // Pieces chosen for the places where a shortcut could go wrong: expansions (ß, æ, ﬁ, ½),
    // combining marks, joiners and emoji sequences, locale letters and contractions (Turkish i,
    // Danish aa, Slovak ch), line breaks, malformed bytes.
    const std::string_view pieces[] = {
        "a",       "e",      "i", "s",  "c", "h", "n", "ss", "ß",  "æ",    "ae",   "é",
        "e\u0301", "\u0301", "İ", "I",  "ı", "ş", "ç", "ch", "aa", "å",    "Ä",    "\u200D",
        "👩",       "💻",      "ﬁ", "fi", "½", " ", "-", "1",  "2",  "\r\n", "\xff", "Ω",
        "ト",      "ﾄ",      "ü", "u",  "ğ", "ö", "o", "한", "ि",  "्"};
    const char* locales[] = {"en_US", "tr_TR", "da_DK", "de@collation=phonebook", "sk_SK", "ja"};
    std::mt19937 engine(7);
    auto piece = [&] { return pieces[engine() % std::size(pieces)]; };
    for (const char* name : locales) {
        const icu::Locale locale(name);
        for (int round = 0; round < 60; ++round) {
            std::string pattern;
            for (int n = 1 + int(engine() % 3); n > 0; --n) pattern += piece();
            const std::string_view trimmed = TextSearch::trimmed(pattern);
            if (trimmed.empty()) continue;
            TextSearch search(trimmed, locale);
            for (int text = 0; text < 40; ++text) {
                std::string first, second;
                for (int n = int(engine() % 6); n > 0; --n) first += piece();
                for (int n = int(engine() % 6); n > 0; --n) second += piece();
                const std::string joined = first + " " + second;
                ASSERT_EQ(search.foundIn(first, second), icuFinds(trimmed, joined, locale))
                    << name << ": \"" << trimmed << "\" in \"" << joined << "\"";
            }
        }
    }
}

TEST(TextSearchTest, TrimsUnicodeWhiteSpaceOnly) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    const Case cases[] = {
        {"", ""},
        {" \t\n\r\v\f", ""},
        {"\u00A0\u2003word\u3000\u2029", "word"},
        {"\u0085two words\n", "two words"},
        {"\u200Bword\u200B", "\u200Bword\u200B"},  // zero width space is not white space
        {"\xffword \xfe", "\xffword \xfe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextSearch::trimmed(c.text), c.expected);
    }
}

}  // namespace
}  // namespace velomar
