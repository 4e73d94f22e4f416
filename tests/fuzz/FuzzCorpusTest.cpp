/*
 * Runs each fuzz target over the seed files in its corpus folder, as ordinary parameterized tests.
 * The list at the end pairs a folder name with a target function, and one test body serves all the
 * pairs. Each file is read whole and handed over in a single call, which must not throw.
 */
#include "targets/FuzzTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace velomar::fuzzing {
namespace {

struct Target {
    const char* corpus;
    void (*body)(std::string_view);
    // GoogleTest finds this by argument type and prints the folder name; otherwise it would dump
    // the struct's raw bytes.
    friend void PrintTo(const Target& target, std::ostream* out) { *out << target.corpus; }
};

class FuzzCorpusTest : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCorpusTest, EverySeedPassesItsTarget) {
    failuresThrow = true;
    const auto folder = std::filesystem::path(VELOMAR_FUZZ_CORPUS_DIR) / GetParam().corpus;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    std::size_t seeds = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (!file.is_regular_file()) continue;
        ++seeds;
        std::ifstream in(file.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        EXPECT_NO_THROW(GetParam().body(bytes)) << file.path();
    }
    // An empty folder would pass the loop without checking anything, so at least one seed is
    // required.
    EXPECT_GT(seeds, 0u);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpusTest,
                         ::testing::Values(Target{"scenario", &fuzzScenario},
                                           Target{"language", &fuzzLanguageFile},
                                           Target{"favorites", &fuzzFavoritesFile},
                                           Target{"autostart", &fuzzAutostartEntry},
                                           Target{"instance", &fuzzInstanceMessage},
                                           Target{"tray", &fuzzTrayDecode},
                                           Target{"xembed", &fuzzXEmbedDecode}),
                         [](const auto& info) { return std::string(info.param.corpus); });

}  // namespace
}  // namespace velomar::fuzzing
