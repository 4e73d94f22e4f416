/*
 * Hands LinuxEnvironmentReader made-up variables and compares what it derives from them: the
 * ordered list of preferred languages, and the data and config folders. Since the reader takes its
 * variables as an argument, these cases leave the real environment alone. Only the last test reads
 * the variables of the process.
 */
#include "platform/linux/LinuxEnvironmentReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velomar {
namespace {

using Variables = LinuxEnvironmentReader::Variables;

TEST(LinuxEnvironmentReaderTest, PreferredLanguagesFromLocaleVariables) {
    struct Case {
        Variables variables;
        std::vector<std::string> expected;
    };
    // Encoding and modifier are dropped and the underscore becomes a hyphen, so de_DE@euro gives
    // de-DE. An empty variable counts as unset: with LC_ALL empty, LC_MESSAGES decides. In the
    // last case the empty parts and C are skipped, and tr_TR, present three times over both
    // variables, is listed once.
    const std::vector<Case> cases{
        // No locale, or the C one: a program's own texts, which are English.
        {{}, {"en"}},
        {{{"LC_ALL", "C"}, {"LANG", "tr_TR.UTF-8"}}, {"en"}},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "POSIX"}, {"LANG", "tr_TR"}}, {"en"}},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "tr"}}, {"en"}},
        {{{"LANGUAGE", "sr_RS@latin"}}, {"en"}},
        // The first locale variable set decides; the later ones do not count.
        {{{"LANG", "tr_TR.UTF-8"}}, {"tr-TR"}},
        {{{"LC_ALL", "de_DE@euro"}, {"LC_MESSAGES", "tr_TR"}, {"LANG", "en_US"}}, {"de-DE"}},
        {{{"LC_MESSAGES", "tr_TR.UTF-8"}, {"LANG", "en_US.UTF-8"}}, {"tr-TR"}},
        // LANGUAGE comes first when the locale is a real one.
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "tr:en_GB"}}, {"tr", "en-GB", "en-US"}},
        {{{"LANGUAGE", "::tr_TR:C:tr_TR"}, {"LANG", "tr_TR.UTF-8"}}, {"tr-TR"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinuxEnvironmentReader(c.variables).preferredLanguages(), c.expected)
            << testing::PrintToString(c.variables);
    }
}

TEST(LinuxEnvironmentReaderTest, DataAndConfigHomes) {
    struct Case {
        Variables variables;
        std::optional<std::filesystem::path> data;
        std::optional<std::filesystem::path> config;
    };
    // The two folders are worked out independently. With XDG_DATA_HOME alone the data folder is
    // known, but the config folder would need HOME and stays nullopt.
    const std::vector<Case> cases{
        {{{"HOME", "/home/ayse"}}, "/home/ayse/.local/share", "/home/ayse/.config"},
        {{{"HOME", "/home/ayse"}, {"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "/conf"}},
         "/data",
         "/conf"},
        // Empty and relative values are ignored, as the XDG rules say.
        {{{"HOME", "/home/ayse"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", "rel/conf"}},
         "/home/ayse/.local/share",
         "/home/ayse/.config"},
        {{}, std::nullopt, std::nullopt},
        {{{"HOME", "relative"}}, std::nullopt, std::nullopt},
        {{{"XDG_DATA_HOME", "/data"}}, "/data", std::nullopt},
    };
    for (const Case& c : cases) {
        LinuxEnvironmentReader reader(c.variables);
        EXPECT_EQ(reader.dataHome(), c.data);
        EXPECT_EQ(reader.configHome(), c.config);
    }
}

TEST(LinuxEnvironmentReaderTest, SnapshotsTheProcessEnvironment) {
    Variables variables = LinuxEnvironmentReader::currentVariables();
    const char* path = std::getenv("PATH");
    // Must end the test on failure, since comparing a std::string with a null pointer is
    // undefined.
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(variables["PATH"], path);
}

}  // namespace
}  // namespace velomar
