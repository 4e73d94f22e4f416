/*
 * Checks that reading a Value or AXValue as another type gives nullopt rather than a rounded,
 * wrapped or converted result. Rectangles are also sent through a dictionary and back.
 */
#include "platform/Value.h"

#include <gtest/gtest.h>

#include <limits>

namespace velomar {
namespace {

TEST(ValueTest, NumbersReadOnlyWhenExactlyRepresentable) {
    struct Case {
        Value value;
        std::optional<std::uint32_t> asUInt32;
        std::optional<std::int32_t> asInt32;
    };
    // 4294967295 is the largest 32-bit unsigned number and too big for the signed type, so only
    // uint32 answers; -1 is the reverse. 5.0 passes because it is whole, while text and booleans
    // do not count as numbers.
    const Case cases[] = {
        {Value(5), 5u, 5},
        {Value(5.0), 5u, 5},
        {Value(5.5), std::nullopt, std::nullopt},
        {Value(-1), std::nullopt, -1},
        {Value(std::int64_t{4294967295}), 4294967295u, std::nullopt},
        {Value(std::numeric_limits<double>::infinity()), std::nullopt, std::nullopt},
        {Value("5"), std::nullopt, std::nullopt},
        {Value(true), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.uint32(), c.asUInt32);
        EXPECT_EQ(c.value.int32(), c.asInt32);
    }
}

TEST(ValueTest, RectDictionaryRoundTripAndRejects) {
    const Rect r(-3.5, 0, 24, 37);
    EXPECT_EQ(rectFromDictionary(dictionaryFromRect(r)), r);
    // Height is missing here, and in the next case Width is text: one bad member rejects the whole
    // rectangle.
    EXPECT_EQ(rectFromDictionary(Value(ValueDictionary{{"X", 1}, {"Y", 2}, {"Width", 3}})),
              std::nullopt);
    EXPECT_EQ(rectFromDictionary(
                  Value(ValueDictionary{{"X", 1}, {"Y", 2}, {"Width", "3"}, {"Height", 4}})),
              std::nullopt);
    EXPECT_EQ(rectFromDictionary(Value(ValueArray{})), std::nullopt);
}

TEST(ValueTest, AXValueExtractsOnlyItsOwnType) {
    const auto point = AXValue::ofPoint({1, 2});
    EXPECT_EQ(point.pointValue(), (Point{1, 2}));
    EXPECT_EQ(point.sizeValue(), std::nullopt);
    EXPECT_EQ(AXValue::ofSize({3, 4}).pointValue(), std::nullopt);
}

}  // namespace
}  // namespace velomar
