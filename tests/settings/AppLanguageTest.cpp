/*
 * Checks how AppLanguage turns Turkish interface texts into English and how a language is chosen.
 * Turkish texts serve as the lookup keys, so the Turkish side must return each tested text
 * unchanged while the English side translates it. Whole texts and error prefixes are compared with
 * the lists in ExpectedEnglish.h, and the remaining tests pin composed phrases, stored values and
 * the default taken from the preferred languages.
 */
#include "settings/AppLanguage.h"
#include "support/ExpectedEnglish.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velomar {
namespace {

using test::expectedEnglish;
using test::expectedPrefixes;

const AppLanguage turkish = AppLanguage::turkish();
const AppLanguage english = AppLanguage::english();

TEST(AppLanguageTest, EveryTableTextTranslatesExactlyAndStaysTurkishInTurkish) {
    // The loop alone would miss a table entry that expectedEnglish lacks; the equal sizes catch
    // it.
    ASSERT_EQ(AppLanguage::englishStrings().size(), expectedEnglish.size());
    for (const auto& [key, value] : expectedEnglish) {
        EXPECT_EQ(english.text(key), value) << key;
        EXPECT_EQ(turkish.text(key), key);
    }
}

TEST(AppLanguageTest, PrefixTableIsComplete) {
    const AppLanguage::PrefixTable& prefixes = AppLanguage::errorPrefixes();
    // Compared as sets, so the order of the prefixes does not matter here.
    EXPECT_EQ(std::set(prefixes.begin(), prefixes.end()),
              std::set(expectedPrefixes.begin(), expectedPrefixes.end()));
}

TEST(AppLanguageTest, EnglishTextOfOtherTexts) {
    const std::string reason = "The disk is full. (“language.json”)";
    struct Case {
        std::string turkish;
        std::string english;
    };
    // An unknown text comes back as it is, and whatever follows a known prefix is kept
    // untranslated, as "Erişim reddedildi" shows. The space after the colon belongs to the prefix:
    // "Ayar kaydedilemedi: " is translated with nothing behind it, but without that space it stays
    // Turkish.
    const std::vector<Case> cases{
        {"Bu cümle tabloda yok.", "Bu cümle tabloda yok."},
        {"", ""},
        {"Listeyi yenile ", "Listeyi yenile "},
        {"Favoriler kaydedilemedi: " + reason, "Could not save favorites: " + reason},
        {"Ayar kaydedilemedi: ", "Could not save the setting: "},
        {"Ayar kaydedilemedi:", "Ayar kaydedilemedi:"},
        {"İzin tanı kaydı yazılamadı: Erişim reddedildi",
         "Could not save permission diagnostics: Erişim reddedildi"},
        {"Başlangıç ayarı değiştirilemedi: Operation not permitted",
         "Could not change launch at login: Operation not permitted"},
        {"Menü açılamadı (-25204)", "Could not open the menu (-25204)"},
        // A table text that merely starts like a prefix goes through the table.
        {"Menü açılamadı. Listeyi yenileyip tekrar deneyin.",
         "Could not open the menu. Refresh and try again."},
        // The prefix test is on the exact characters, not case-insensitive.
        {"favoriler kaydedilemedi: x", "favoriler kaydedilemedi: x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(english.text(c.turkish), c.english) << c.turkish;
        EXPECT_EQ(turkish.text(c.turkish), c.turkish);
    }
}

TEST(AppLanguageTest, ComposedPhrases) {
    // The wording does not change for one, and numbers are written plainly: no grouping in 1234,
    // and the sign kept in -3.
    EXPECT_EQ(english.count(1), "1 menu items");
    EXPECT_EQ(english.count(0), "0 menu items");
    EXPECT_EQ(english.count(1234), "1234 menu items");
    EXPECT_EQ(turkish.count(1), "1 menü öğesi");
    EXPECT_EQ(turkish.count(-3), "-3 menü öğesi");

    // True asks for the phrase that shows the item, false for the one that hides it. The name is
    // inserted as given, so the caller passes "Saat" or "Clock" to suit the language.
    EXPECT_EQ(turkish.action("Saat", true), "Saat simgesini göster");
    EXPECT_EQ(turkish.action("Saat", false), "Saat simgesini gizle");
    EXPECT_EQ(english.action("Clock", true), "Show Clock in the menu bar");
    EXPECT_EQ(english.action("Clock", false), "Hide Clock in the menu bar");

    EXPECT_EQ(turkish.openMenu("Wi‑Fi"), "Wi‑Fi menüsünü aç");
    EXPECT_EQ(english.openMenu("Wi‑Fi"), "Open Wi‑Fi menu");
}

TEST(AppLanguageTest, RawValuesTitlesAndCases) {
    // The order counts in this comparison: Turkish comes first.
    EXPECT_EQ(AppLanguage::allCases(), (std::array{turkish, english}));
    EXPECT_EQ(turkish.rawValue(), "tr");
    EXPECT_EQ(english.rawValue(), "en");
    EXPECT_EQ(turkish.title(), "Türkçe");
    EXPECT_EQ(english.title(), "English");

    EXPECT_EQ(AppLanguage::fromRawValue("tr"), turkish);
    EXPECT_EQ(AppLanguage::fromRawValue("en"), english);
    // Only the exact raw values are accepted. Another case, a region, a trailing space or added
    // quotes give nullopt, not a fallback language.
    for (const char* raw : {"", "de", "TR", "en-US", "tr ", "\"en\""}) {
        EXPECT_EQ(AppLanguage::fromRawValue(raw), std::nullopt) << raw;
    }

    // The third element equals the first, so a size of 2 needs the hash and equality to agree.
    std::unordered_set<AppLanguage> set{turkish, english, AppLanguage::fromRawValue("tr").value()};
    EXPECT_EQ(set.size(), 2u);
}

TEST(AppLanguageTest, SystemDefaultFollowsTheFirstPreferredLanguageOnly) {
    struct Case {
        std::vector<std::string> preferred;
        AppLanguage expected;
    };
    // A region after "tr" is accepted, but upper case "TR" is not. Later entries do not count:
    // "de-DE" before "tr" gives English, as do an empty list and an empty first entry.
    const std::vector<Case> cases{
        {{}, english},
        {{"tr"}, turkish},
        {{"tr-TR", "en"}, turkish},
        {{"tr-CY"}, turkish},
        {{"en-GB", "tr-TR"}, english},
        {{"de-DE", "tr"}, english},
        {{"TR"}, english},
        {{""}, english},
    };
    for (const Case& c : cases) {
        // front() on an empty vector is undefined, so the empty case gets a label of its own.
        EXPECT_EQ(AppLanguage::systemDefault(c.preferred), c.expected)
            << (c.preferred.empty() ? "(empty)" : c.preferred.front());
    }
}

}  // namespace
}  // namespace velomar
