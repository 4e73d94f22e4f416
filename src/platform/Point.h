#pragma once

namespace velomar {

// A position in points. Which coordinate space it is in (window server: top-left
// origin, y down; screen: bottom-left origin, y up) is the holder's business.
struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace velomar
