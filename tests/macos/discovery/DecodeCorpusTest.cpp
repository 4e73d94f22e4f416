// Replays the decoder fuzzer's seed corpus (and whatever a fuzzing run has added to it).
#include "fuzz/LooseValueBuilder.h"
#include "macos/discovery/MenuBarWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace velomar {
namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DecodeCorpus, EverySeedDecodesAndTheNamedOnesGiveTheirWindows) {
    // Seeds written to reach given outcomes, so that the corpus keeps exercising the decoder
    // past its first checks rather than only feeding it garbage.
    const std::map<std::string, std::vector<MenuBarWindow>> expected{
        {"two_windows_one_without_layer", {{5, 7, Rect(10, 0, 24, 24), 25}}},
        {"array_with_a_string", {}},
        {"not_an_array", {}},
        {"mistyped_values", {{9, 7, Rect(0, 0, 24, 24), 25}}},
        {"empty", {}},
    };

    const std::filesystem::path corpus(VELOMAR_DECODE_CORPUS_DIR);
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    std::size_t seen = 0;
    std::size_t named = 0;
    for (const auto& file : std::filesystem::directory_iterator(corpus)) {
        if (!file.is_regular_file()) continue;
        ++seen;
        const auto bytes = readFile(file.path());
        fuzzing::LooseValueBuilder builder(bytes);
        const auto windows = MenuBarWindow::decode(builder.build());
        auto it = expected.find(file.path().filename().string());
        if (it == expected.end()) continue;
        ++named;
        EXPECT_EQ(windows, it->second) << file.path().filename();
    }
    EXPECT_EQ(named, expected.size());
    EXPECT_GE(seen, expected.size());
}

TEST(DecodeCorpus, NaNAndInfiniteBoundsDecodeAsTheyStand) {
    const auto bytes =
        readFile(std::filesystem::path(VELOMAR_DECODE_CORPUS_DIR) / "nan_and_infinite_bounds");
    fuzzing::LooseValueBuilder builder(bytes);
    const auto windows = MenuBarWindow::decode(builder.build());
    ASSERT_EQ(windows.size(), 3U);
    EXPECT_TRUE(std::isnan(windows[0].frame.origin.x));
    EXPECT_TRUE(std::isinf(windows[1].frame.size.width));
    // None of them can stand in for another: an item at the finite one matches it alone.
    EXPECT_EQ(MenuBarWindow::match(windows[2].frame, 7, {}, windows), windows[2]);
}

}  // namespace
}  // namespace velomar
