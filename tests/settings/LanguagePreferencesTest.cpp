/*
 * Checks that the language choice makes a round trip through a small JSON file, and that loading
 * falls back to the system default when the file can't be used. The fixture keeps the file in a
 * simulated world whose preferred languages begin with Turkish. The tests put raw bytes at that
 * path and compare what load() answers.
 */
#include "support/FileHelpers.h"
#include "settings/LanguagePreferences.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velomar {
namespace {

using test::readFile;
using test::writeFile;

class LanguagePreferencesTest : public ::testing::Test {
protected:
    LanguagePreferencesTest() { world.desktop.setPreferredLanguages({"tr-TR", "en"}); }

    test::SimWorld world;
    // Members initialise in declaration order: the path needs `world`, and `preferences` needs
    // both.
    std::filesystem::path url = world.supportFolder() / "language.json";
    LanguagePreferences preferences{url, world.platform.process, world.platform.random};
};

TEST_F(LanguagePreferencesTest, SavesTheRawValueAsFourBytesAndLoadsItBack) {
    EXPECT_EQ(preferences.url(), url);
    for (AppLanguage language : AppLanguage::allCases()) {
        ASSERT_EQ(preferences.save(language), std::nullopt);
        EXPECT_EQ(readFile(url), "\"" + std::string(language.rawValue()) + "\"");
        EXPECT_EQ(preferences.load(), language);
    }
}

TEST_F(LanguagePreferencesTest, AcceptsAnyJsonTextHoldingJustARawValue) {
    for (std::string contents : {" \"en\"\n", "\t\"en\" ", "\"\\u0065n\""}) {
        writeFile(url, contents);
        EXPECT_EQ(preferences.load(), AppLanguage::english()) << contents;
    }
}

// Anything else is the system default (Turkish here, so a stored "en" that was
// wrongly taken would show), and the file stays as it was.
TEST_F(LanguagePreferencesTest, DamagedOrForeignFilesLoadAsTheSystemDefaultUntouched) {
    // The last entry states its length, 6, because a plain char pointer would stop at the zero
    // byte and leave a valid "en".
    const std::vector<std::string> contents{
        "{\"language\":\"en\"}",
        "",
        "\"e",
        "\"en",
        "\"en\" \"tr\"",
        "[\"en\"]",
        "\"de\"",
        "\"EN\"",
        "null",
        "\"e\xff\"",
        "\xef\xbb",
        std::string("\"en\"\0x", 6),
    };
    for (const std::string& bytes : contents) {
        writeFile(url, bytes);
        EXPECT_EQ(preferences.load(), AppLanguage::turkish()) << bytes;
        EXPECT_EQ(readFile(url), bytes);
    }
}

TEST_F(LanguagePreferencesTest, MissingOrUnreadableFilesLoadAsTheSystemDefault) {
    EXPECT_EQ(preferences.load(), AppLanguage::turkish());
    EXPECT_FALSE(std::filesystem::exists(url));

    // With no preferred language at all, the default turns from Turkish to English.
    world.desktop.setPreferredLanguages({});
    EXPECT_EQ(preferences.load(), AppLanguage::english());

    // A folder at the file's path can't be read as a file, and save() has to report an error.
    std::filesystem::create_directory(url);
    EXPECT_EQ(preferences.load(), AppLanguage::english());
    EXPECT_TRUE(preferences.save(AppLanguage::turkish()).has_value());
}

}  // namespace
}  // namespace velomar
