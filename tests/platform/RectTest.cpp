#include "platform/Rect.h"

#include <gtest/gtest.h>

namespace velomar {
namespace {

TEST(RectTest, EdgesOfStandardAndNegativeSizes) {
    const Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.minX(), 10);
    EXPECT_EQ(r.maxX(), 40);
    EXPECT_EQ(r.midX(), 25);
    EXPECT_EQ(r.midY(), 40);
    const Rect flipped(40, 60, -30, -40);
    EXPECT_EQ(flipped.minX(), 10);
    EXPECT_EQ(flipped.maxY(), 60);
    EXPECT_EQ(flipped.width(), 30);
    EXPECT_EQ(flipped.height(), 40);
}

struct PairCase {
    const char* name;
    Rect a;
    Rect b;
    bool aContainsB;
    bool intersects;
};

TEST(RectTest, ContainmentAndIntersection) {
    const PairCase cases[] = {
        {"itself", {0, 0, 10, 10}, {0, 0, 10, 10}, true, true},
        {"inner", {0, 0, 10, 10}, {2, 2, 3, 3}, true, true},
        {"one point over the edge", {0, 0, 10, 10}, {1, 0, 10, 10}, false, true},
        {"touching edge", {0, 0, 10, 10}, {10, 0, 5, 10}, false, false},
        {"touching corner", {0, 0, 10, 10}, {10, 10, 5, 5}, false, false},
        {"empty inside", {0, 0, 10, 10}, {2, 2, 0, 3}, false, false},
        {"empty container", {0, 0, 0, 10}, {0, 0, 0, 10}, false, false},
        {"apart", {0, 0, 10, 10}, {20, 20, 5, 5}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.contains(c.b), c.aContainsB);
        EXPECT_EQ(c.a.intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.intersects(c.a), c.intersects);
    }
}

// A status item's frame on a 982-point-high first screen: 24 points high at the very top in
// window-server coordinates is y = 958 bottom-up; turning over twice gives it back.
TEST(RectTest, FlippedTurnsTheYAxisOverAtTheTopLine) {
    EXPECT_EQ(Rect(1200, 0, 24, 24).flipped(982), Rect(1200, 958, 24, 24));
    EXPECT_EQ(Rect(1200, 958, 24, 24).flipped(982), Rect(1200, 0, 24, 24));
    // Negative sizes are standardized first, as the edges are.
    EXPECT_EQ(Rect(1224, 24, -24, -24).flipped(982), Rect(1200, 958, 24, 24));
    // Above the first screen's top (a taller screen beside it) comes out negative.
    EXPECT_EQ(Rect(2000, 1000, 10, 80).flipped(982), Rect(2000, -98, 10, 80));
}

TEST(RectTest, TextUsesShortestExactNumbers) {
    EXPECT_EQ(Rect(1203, 0, 24, 24).text(), "{{1203, 0}, {24, 24}}");
    EXPECT_EQ(Rect(-10.5, 0, 22, 24).text(), "{{-10.5, 0}, {22, 24}}");
    EXPECT_EQ(Rect(-10500, -0.0, 0.1, 1e6).text(), "{{-10500, 0}, {0.1, 1000000}}");
}

}  // namespace
}  // namespace velomar
