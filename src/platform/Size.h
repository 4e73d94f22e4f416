/*
 * A width and height pair that keeps negative values as given.
 */
#pragma once

namespace velomar {

struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

}  // namespace velomar
