/*
 * Derives edges, containment, overlap and text from a rectangle's origin and size. The edge
 * accessors sort the two ends of each axis, so a negative size needs no special case in the tests
 * and the flip built on them. The emptiness test and the text read the stored fields directly, so
 * the text keeps a negative size as it was given.
 */
#include "platform/Rect.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace velomar {

double Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
double Rect::midX() const { return (minX() + maxX()) / 2; }
double Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
double Rect::midY() const { return (minY() + maxY()) / 2; }
double Rect::width() const { return maxX() - minX(); }
double Rect::height() const { return maxY() - minY(); }

bool Rect::isEmpty() const { return size.width == 0 || size.height == 0; }

bool Rect::contains(const Rect& other) const {
    if (isEmpty() || other.isEmpty()) return false;
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() &&
           other.maxY() <= maxY();
}

bool Rect::intersects(const Rect& other) const {
    if (isEmpty() || other.isEmpty()) return false;
    // Strict comparisons leave out touching edges: x ranges 0 to 10 and 10 to 15 fail on 10 < 10.
    return other.minX() < maxX() && minX() < other.maxX() && other.minY() < maxY() &&
           minY() < other.maxY();
}

Rect Rect::flipped(double topLine) const {
    // The old top edge becomes the new minimum y. With topLine 900, y 876 and height 24 give 900 -
    // 900 = 0; flipping again gives 900 - 24 = 876.
    return Rect(minX(), topLine - maxY(), width(), height());
}

std::string shortestNumberText(double value) {
    if (value == 0) return "0";  // also folds -0 into "0"
    // Fixed notation keeps large coordinates readable (100000, not 1e+05) while
    // still choosing the fewest digits that read back exactly.
    std::array<char, 400> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed);
    if (ec != std::errc{}) return "0";
    return std::string(buffer.data(), end);
}

std::string Rect::text() const {
    return "{{" + shortestNumberText(origin.x) + ", " + shortestNumberText(origin.y) + "}, {" +
           shortestNumberText(size.width) + ", " + shortestNumberText(size.height) + "}}";
}

}  // namespace velomar
