/*
 * Fills the sixteen bytes from two draws, then overwrites the six fixed version and variant bits;
 * the text form only reads them.
 */
#include "model/Uuid.h"

#include <cstddef>

namespace velomar {

Uuid Uuid::random(Random& random) {
    Uuid uuid;
    for (std::size_t i = 0; i < uuid.bytes_.size(); i += 8) {
        std::uint64_t bits = random.next();
        // Lowest byte first by shifting, so equal draws give equal bytes whatever the machine's
        // byte order.
        for (std::size_t j = 0; j < 8; ++j) {
            uuid.bytes_[i + j] = static_cast<std::uint8_t>(bits >> (8 * j));
        }
    }
    uuid.bytes_[6] = static_cast<std::uint8_t>((uuid.bytes_[6] & 0x0F) | 0x40);  // version 4
    uuid.bytes_[8] = static_cast<std::uint8_t>((uuid.bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return uuid;
}

std::string Uuid::text() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // 32 digits and 4 hyphens.
    out.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[bytes_[i] >> 4];
        out += digits[bytes_[i] & 0x0F];
    }
    return out;
}

}  // namespace velomar
