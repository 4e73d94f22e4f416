#pragma once

#include "platform/Point.h"
#include "platform/Size.h"

#include <optional>
#include <string>

namespace velomar {

// A rectangle with the platform's semantics: a negative width or height extends to
// the left or upwards, and the edge accessors work on the standardized form.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double width, double height)
        : origin{x, y}, size{width, height} {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    double minX() const;
    double maxX() const;
    double midX() const;
    double minY() const;
    double maxY() const;
    double midY() const;
    // Always non-negative, like the platform's width/height accessors.
    double width() const;
    double height() const;

    // Zero width or zero height.
    bool isEmpty() const;

    // True when `other` lies wholly inside this rectangle (a rectangle contains
    // itself). An empty rectangle contains nothing and is contained by nothing.
    bool contains(const Rect& other) const;
    // True when the two share interior area: touching edges do not count, and an
    // empty rectangle intersects nothing.
    bool intersects(const Rect& other) const;

    // The same rectangle measured with the y axis turned over at `topLine` (the top edge
    // of the first screen): a screen rectangle (origin at that screen's bottom left, y up,
    // as status item frames are given) in window-server coordinates (origin at its top
    // left, y down), and back again. Standardized, like the edge accessors.
    Rect flipped(double topLine) const;

    // Exact equality of origin and size, as the platform compares rectangles.
    friend bool operator==(const Rect&, const Rect&) = default;

    // "{{x, y}, {width, height}}" with each number in the shortest form that reads
    // back exactly: "{{1203, 0}, {24, 24}}", "{{-10.5, 0}, {22, 24}}".
    std::string text() const;
};

// Shortest decimal form of a double that parses back to the same value.
std::string shortestNumberText(double value);

}  // namespace velomar
