/*
 * Checks that Turkish texts passed to translating calls in the sources have an English
 * counterpart. One test walks the source folder, runs the literal scanner over each C++ or
 * Objective-C++ file and looks every find up in the language tables, gathering the misses into one
 * message. The other feeds the scanner short snippets with known answers, since the first test can
 * tell no more than the scanner finds.
 */
#include "TranslatedLiteralScanner.h"
#include "settings/AppLanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace velomar {
namespace {

using test::findTranslatedLiterals;
using test::TranslatedLiteral;

// The whole Turkish prefix must stand at the start of `text`; a literal that is shorter than the
// prefix doesn't match.
bool hasPrefixEntry(const std::string& text) {
    for (const auto& [turkish, english] : AppLanguage::errorPrefixes()) {
        if (text.starts_with(turkish)) return true;
    }
    return false;
}

// A Turkish text the user can see in English: a table entry, or a message that
// begins with one of the translated prefixes.
bool hasEnglish(const TranslatedLiteral& literal) {
    // The rest of a composed text is unknown here, so an entry for the fixed part alone in the
    // full-text table wouldn't help; a translated prefix is required.
    if (literal.composed) return hasPrefixEntry(literal.text);
    return AppLanguage::englishStrings().contains(literal.text) || hasPrefixEntry(literal.text);
}

// Every Turkish text the system hands to `text(` or `tr(` must have an English
// entry character for character, or English users would silently see Turkish.
TEST(TranslationCoverageTest, EveryTranslatedLiteralInTheSourcesHasEnglish) {
    const std::filesystem::path sources = VELOMAR_SOURCE_DIR;
    // Stops here with the path in the message, because the directory iterator below would throw on
    // a missing folder.
    ASSERT_TRUE(std::filesystem::is_directory(sources)) << sources;

    const std::set<std::string> extensions{".h", ".hpp", ".cpp", ".cc", ".mm"};
    // Guards against a pass that proves nothing: with no file scanned, `missing` would be empty as
    // well.
    int filesScanned = 0;
    std::ostringstream missing;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        if (!entry.is_regular_file() || !extensions.contains(entry.path().extension().string())) {
            continue;
        }
        // Binary mode keeps the bytes as stored, which the character-for-character lookup depends
        // on.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ++filesScanned;
        for (const TranslatedLiteral& literal : findTranslatedLiterals(source)) {
            if (!hasEnglish(literal)) {
                // Collected rather than failed at once, so a single run lists every text that
                // needs an entry.
                missing << "\n  " << std::filesystem::relative(entry.path(), sources).string()
                        << ":" << literal.line << ": \"" << literal.text << "\""
                        << (literal.composed ? " + …" : "");
            }
        }
    }
    EXPECT_GT(filesScanned, 0);
    EXPECT_TRUE(missing.str().empty()) << "Texts without an English entry:" << missing.str();
}

TEST(TranslationCoverageTest, ScannerFindsTheLiteralsACallTranslates) {
    struct Case {
        const char* source;
        std::vector<TranslatedLiteral> expected;
    };
    const std::vector<Case> cases{
        {R"(auto a = language.text("Listeyi yenile");)", {{1, "Listeyi yenile", false}}},
        {R"(label->setText(model_->tr("Ayarlar"));)", {{1, "Ayarlar", false}}},
        {R"(return tr ( "Dil" ) ;)", {{1, "Dil", false}}},
        {R"(error = "x"; show(lang.text("Ayar kaydedilemedi: " + error.description));)",
         {{1, "Ayar kaydedilemedi: ", true}}},
        {"x = text(\"Menü çubuğunuz, \"\n    \"tek listede.\");",
         {{1, "Menü çubuğunuz, tek listede.", false}}},
        {R"(QObject::tr("Gizli", "badge");)", {{1, "Gizli", false}}},
        {R"(f(text(u8"Dil"s));)", {{1, "Dil", false}}},
        {R"x(f(text(R"(Velomar’dan çık)"));)x", {{1, "Velomar’dan çık", false}}},
        {R"(f(text("\"q\" \\ \u00e7\x41")))", {{1, "\"q\" \\ çA", false}}},
        {"// text(\"not code\")\n/* tr(\"nor\n this\") */\nf(tr(\"Dil\"));", {{4, "Dil", false}}},
        {R"(int n = 1'000; char q = '"'; f(text("Görünür"));)", {{1, "Görünür", false}}},
        // Not translations: a variable, a longer name, a computed text.
        {R"(std::string text("abc"); auto tr("x"); std::optional<std::string> text("y");)", {}},
        {R"(context("Dil"); subtext("Dil"); text(message); tr(name + "x");)", {}},
        {R"(f(text(
               "Dil"));)",
         {{2, "Dil", false}}},
    };
    for (const Case& c : cases) {
        // Compares all three fields and the order of the finds; an empty list expects that nothing
        // is found.
        EXPECT_EQ(findTranslatedLiterals(c.source), c.expected) << c.source;
    }
}

}  // namespace
}  // namespace velomar
