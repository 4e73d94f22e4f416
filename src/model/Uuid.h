#pragma once

#include "platform/Random.h"

#include <array>
#include <cstdint>
#include <string>

namespace velomar {

// A random (version 4) UUID, compared by value. Used as the identity of a user
// action, so only uniqueness matters; the text form is for diagnostics.
class Uuid {
public:
    Uuid() = default;  // the nil UUID

    // Draws 122 random bits from `random`.
    static Uuid random(Random& random);

    // Upper-case, hyphenated: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string text() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    friend bool operator==(const Uuid&, const Uuid&) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace velomar
