/*
 * Checks the session runner from both ends: what runSession reports and what describe prints about
 * it. Seeds 1 to 45 must end without a violation, and the first that breaks an invariant stops the
 * loop with its replay text. Determinism is judged by comparing whole traces captured in memory,
 * since a replay is worthless if one seed can give two different runs.
 */
#include "SoakSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace velomar::soak {
namespace {

// A bounded share of the soak for every run of the suite; scripts/soak runs the big ones.
TEST(SoakTest, SeededSessionsOnEveryScenarioKeepEveryInvariant) {
    constexpr int sessions = 45;
    constexpr int steps = 300;
    for (std::uint64_t seed = 1; seed <= sessions; ++seed) {
        auto violation = runSession({seed, std::nullopt, steps, nullptr});
        // The violation is dereferenced only when the assertion fails, because the streamed
        // message is not evaluated otherwise.
        ASSERT_FALSE(violation) << describe(*violation, steps);
    }
}

TEST(SoakTest, OneSeedReplaysTheSameSessionAndAnotherDoesNot) {
    auto trace = [](std::uint64_t seed) {
        std::ostringstream out;
        (void)runSession({seed, "crowded-notch", 120, &out});
        return out.str();
    };
    const std::string first = trace(77);
    // Two empty traces would also compare equal, so the trace must first prove it has content.
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 100);
    EXPECT_EQ(trace(77), first);
    EXPECT_NE(trace(78), first);
}

TEST(SoakTest, AViolationSaysHowToReplayIt) {
    // Built by hand, so the wording is checked without needing a session that fails. The failing
    // step, 17, and the session length, 300, differ on purpose: the replay command must carry the
    // length.
    const Violation v{42, "external-display", 17, "the cursor is left hidden", "  step 16: wait\n"};
    const std::string text = describe(v, 300);
    EXPECT_NE(text.find("seed 42, scenario external-display, step 17: the cursor is left hidden"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("replay: velomar_soak --replay 42 --scenario external-display --steps 300"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace velomar::soak
