/*
 * Checks how bytes from another launch are judged: the exact reopen request counts, and anything
 * else is ignored. The parser is tried on whole strings, the reader on the same bytes arriving in
 * chunks. The reader is fed with append, then asked through finish for the verdict and through
 * overflowed whether the limit was passed.
 */
#include "app/InstanceMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velomar {
namespace {

TEST(InstanceMessageTest, OnlyTheWholeReopenRequestCounts) {
    using namespace std::string_literals;
    EXPECT_EQ(parseInstanceMessage(reopenRequest), InstanceMessage::reopen);
    for (const std::string& bytes :
         {""s, "velomar reopen"s, "velomar reopen\n\n"s, " velomar reopen\n"s, "VELOMAR REOPEN\n"s,
          "velomar reopen\r\n"s, "velomar reopen\n"s + '\0', "velomar quit\n"s,
          std::string(1000, 'x')}) {
        // Near misses in case, spacing, line ending or a trailing NUL byte are refused like
        // unrelated text.
        EXPECT_EQ(parseInstanceMessage(bytes), InstanceMessage::ignored) << bytes;
    }
    EXPECT_LE(reopenRequest.size(), instanceMessageLimit);
}

TEST(InstanceMessageTest, TheReaderJoinsChunksAndStopsPastTheLimit) {
    using namespace std::string_literals;
    struct Case {
        std::vector<std::string> chunks;
        InstanceMessage expected;
        bool overflowed;
    };
    const std::string full(reopenRequest);
    // Exactly instanceMessageLimit bytes do not overflow, one more does. In the last case the
    // chunks add up to limit + 1 though neither is over the limit alone.
    const Case cases[] = {
        {{full}, InstanceMessage::reopen, false},
        {{"velomar ", "", "reopen", "\n"}, InstanceMessage::reopen, false},
        {{}, InstanceMessage::ignored, false},
        {{full, "\n"}, InstanceMessage::ignored, false},
        {{std::string(instanceMessageLimit, 'x')}, InstanceMessage::ignored, false},
        // The request after a flood must not count once the reader stopped.
        {{std::string(instanceMessageLimit + 1, 'x'), full}, InstanceMessage::ignored, true},
        {{std::string(instanceMessageLimit - full.size() + 1, 'x'), full},
         InstanceMessage::ignored,
         true},
    };
    for (const Case& c : cases) {
        InstanceMessageReader reader;
        for (const std::string& chunk : c.chunks) reader.append(chunk);
        EXPECT_EQ(reader.finish(), c.expected) << ::testing::PrintToString(c.chunks);
        EXPECT_EQ(reader.overflowed(), c.overflowed) << ::testing::PrintToString(c.chunks);
    }
}

}  // namespace
}  // namespace velomar
