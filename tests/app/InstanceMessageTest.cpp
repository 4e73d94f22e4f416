#include "app/InstanceMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace velomar {
namespace {

TEST(InstanceMessageTest, OnlyTheWholeReopenRequestCounts) {
    using namespace std::string_literals;
    EXPECT_EQ(parseInstanceMessage(reopenRequest), InstanceMessage::reopen);
    for (const std::string& bytes :
         {""s, "velomar reopen"s, "velomar reopen\n\n"s, " velomar reopen\n"s, "VELOMAR REOPEN\n"s,
          "velomar reopen\r\n"s, "velomar reopen\n"s + '\0', "velomar quit\n"s,
          std::string(1000, 'x')}) {
        EXPECT_EQ(parseInstanceMessage(bytes), InstanceMessage::ignored) << bytes;
    }
    EXPECT_LE(reopenRequest.size(), instanceMessageLimit);
}

}  // namespace
}  // namespace velomar
