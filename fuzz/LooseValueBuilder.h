#pragma once

#include "platform/Value.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace velomar::fuzzing {

// Turns arbitrary bytes into an arbitrary loosely typed value, the way another process's answer
// could look: nested arrays and dictionaries of numbers, strings, data, booleans, boxed values
// and element handles. Deterministic, and total: every byte string gives a value, and running out
// of bytes reads as zeros, which close every container. Nesting stops at `maxDepth`.
//
// One tag byte picks the kind of each value:
//   0 bool         next byte & 1
//   1 small int    next byte as a signed 8-bit number
//   2 int64        next 8 bytes, little-endian
//   3 double       next 8 bytes as the bit pattern (NaN and infinities included)
//   4 whole double next byte as a signed 8-bit number, stored as a double (5.0, -1.0)
//   5 string       length byte (mod 16), then that many bytes
//   6 array        count byte (mod 8), then the elements
//   7 dictionary   count byte (mod 8), then per entry a key and a value; the key is a key byte
//                  naming one of `keys` or, past them, a string as in tag 5
//   8 other        next byte picks data bytes, a boxed point or size, or a null element
class LooseValueBuilder {
public:
    static constexpr int maxDepth = 6;
    // Keys a window description and a rectangle dictionary use, so that inputs reach past the
    // first key lookup often.
    static constexpr std::array<std::string_view, 9> keys{"kCGWindowNumber",
                                                          "kCGWindowOwnerPID",
                                                          "kCGWindowBounds",
                                                          "kCGWindowLayer",
                                                          "X",
                                                          "Y",
                                                          "Width",
                                                          "Height",
                                                          "kCGWindowOwnerName"};

    explicit LooseValueBuilder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    Value build() { return value(0); }

private:
    std::uint8_t byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }

    std::uint64_t word() {
        std::uint64_t w = 0;
        for (int i = 0; i < 8; ++i) w |= std::uint64_t{byte()} << (8 * i);
        return w;
    }

    std::string text() {
        std::string s(byte() % 16, '\0');
        for (char& c : s) c = static_cast<char>(byte());
        return s;
    }

    std::string key() {
        const std::uint8_t k = byte();
        if (k < keys.size()) return std::string(keys[k]);
        return text();
    }

    Value value(int depth) {
        const std::uint8_t tag = byte() % 9;
        const bool nested = depth < maxDepth;
        switch (tag) {
            case 0:
                return Value(static_cast<bool>(byte() & 1));
            case 1:
                return Value(std::int64_t{static_cast<std::int8_t>(byte())});
            case 2:
                return Value(static_cast<std::int64_t>(word()));
            case 3:
                return Value(std::bit_cast<double>(word()));
            case 4:
                return Value(static_cast<double>(static_cast<std::int8_t>(byte())));
            case 5:
                return Value(text());
            case 6: {
                ValueArray array;
                const int count = nested ? byte() % 8 : 0;
                for (int i = 0; i < count; ++i) array.push_back(value(depth + 1));
                return Value(std::move(array));
            }
            case 7: {
                ValueDictionary dict;
                const int count = nested ? byte() % 8 : 0;
                for (int i = 0; i < count; ++i) {
                    std::string k = key();
                    dict[k] = value(depth + 1);
                }
                return Value(std::move(dict));
            }
            default:
                return other();
        }
    }

    Value other() {
        switch (byte() % 4) {
            case 0: {
                Bytes data(byte() % 16);
                for (auto& b : data) b = byte();
                return Value(std::move(data));
            }
            case 1:
                return Value(AXValue::ofPoint({std::bit_cast<double>(word()), 0}));
            case 2:
                return Value(AXValue::ofSize({std::bit_cast<double>(word()), 0}));
            default:
                return Value(ElementRef{});
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace velomar::fuzzing
