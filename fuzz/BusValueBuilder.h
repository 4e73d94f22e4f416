#pragma once

#include "tray/bus/BusValue.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace velomar::fuzzing {

// Turns arbitrary bytes into an arbitrary value as another process on the bus could send
// it (the shape BusValueReader gives Qt's answers): numbers, texts, object paths, bytes,
// lists and dictionaries, nested. Deterministic and total.
//
// Every value is paid for with input, so that the value grows with the input and never
// faster: each value takes at least one byte (a leaf menu entry, the densest, makes four
// values of one byte), texts and byte arrays are copied out of the input rather than
// filled, and a list or dictionary ends at its end tag or where the input ends. An input
// then costs what its length costs, and memory stays flat over millions of inputs.
// Nesting stops at `maxDepth`, the deepest a bus message may nest, which lies past the
// layout's own bound (two levels per menu entry) so that inputs reach it.
class BusValueBuilder {
public:
    // One tag byte starts each value: the tag modulo `kinds` picks the kind, the tag divided
    // by `kinds` is a small number (up to 21) that some kinds use. A length is one byte
    // under 0x80, else two (15 bits).
    enum Kind {
        end,         // closes the list or dictionary it is in; elsewhere the empty value
        boolean,     // the small number's low bit
        smallInt,    // the next byte, signed
        int64,       // the next 8 bytes, little-endian
        real,        // the next byte, signed
        text,        // a length, then that many bytes of input (fewer where the input ends)
        objectPath,  // as a text
        bytes,       // as a text
        list,        // values up to an end tag
        // Entries up to a key byte of 0. A key byte from 1 to `keys.size()` names one of
        // `keys`, a higher one is the length of a text key that follows; then the value.
        dictionary,
        // (id, properties, children): the next byte as the id, signed, then a dictionary's
        // entries and a list's values.
        menuEntry,
        // The small number as the id, no properties and no children, so that a few
        // thousand bytes reach the layout's bound on entries.
        leafMenuEntry,
    };
    static constexpr int kinds = leafMenuEntry + 1;
    static constexpr int maxDepth = 64;
    // Properties of an item, then of a menu entry, so that inputs reach past the lookups.
    static constexpr std::array<std::string_view, 20> keys{
        // clang-format off
        "Id", "Title", "Status", "IconName", "IconPixmap", "ToolTip", "Menu", "ItemIsMenu",
        "IconThemePath", "Category",
        "label", "type", "enabled", "visible", "toggle-type", "toggle-state", "children-display",
        "icon-name", "icon-data", "separator",
        // clang-format on
    };

    explicit BusValueBuilder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    BusValue build() { return atEnd() ? BusValue{} : value(byte(), 0); }

private:
    bool atEnd() const { return at_ == bytes_.size(); }
    std::uint8_t byte() { return atEnd() ? 0 : bytes_[at_++]; }
    std::span<const std::uint8_t> take(std::size_t wanted) {
        const std::size_t size = std::min(wanted, bytes_.size() - at_);
        const auto taken = bytes_.subspan(at_, size);
        at_ += size;
        return taken;
    }
    std::size_t length() {
        const std::uint8_t first = byte();
        return first < 0x80 ? first : std::size_t{first & 0x7fu} << 8 | byte();
    }
    std::string textOf(std::size_t size) {
        const auto taken = take(size);
        return {taken.begin(), taken.end()};
    }

    BusValue value(std::uint8_t tag, int depth) {
        const int small = tag / kinds;
        switch (static_cast<Kind>(tag % kinds)) {
            case end:
                return {};
            case boolean:
                return static_cast<bool>(small & 1);
            case smallInt:
                return std::int64_t{static_cast<std::int8_t>(byte())};
            case int64: {
                std::uint64_t w = 0;
                for (int i = 0; i < 8; ++i) w |= std::uint64_t{byte()} << (8 * i);
                return static_cast<std::int64_t>(w);
            }
            case real:
                return static_cast<double>(static_cast<std::int8_t>(byte()));
            case text:
                return textOf(length());
            case objectPath:
                return BusValue::ObjectPath{textOf(length())};
            case bytes: {
                const auto taken = take(length());
                return BusValue::Bytes(taken.begin(), taken.end());
            }
            case list:
                return listBody(depth);
            case dictionary:
                return dictionaryBody(depth);
            case menuEntry: {
                const auto id = static_cast<std::int8_t>(byte());
                BusDictionary properties = dictionaryBody(depth + 1);
                return entry(id, std::move(properties), listBody(depth + 1), depth);
            }
            case leafMenuEntry:
                return entry(small, {}, {}, depth);
        }
        return {};
    }

    // An entry as a layout has it, (ia{sv}av); built in place, as initializer lists copy.
    static BusList entry(int id, BusDictionary properties, BusList children, int depth) {
        BusList fields;
        if (depth >= maxDepth) return fields;
        fields.reserve(3);
        fields.emplace_back(std::int64_t{id});
        fields.emplace_back(std::move(properties));
        fields.emplace_back(std::move(children));
        return fields;
    }

    // The values of a list at `depth`, up to an end tag.
    BusList listBody(int depth) {
        BusList values;
        if (depth >= maxDepth) return values;
        while (!atEnd()) {
            const std::uint8_t tag = byte();
            if (tag % kinds == end) break;
            values.push_back(value(tag, depth + 1));
        }
        return values;
    }

    BusDictionary dictionaryBody(int depth) {
        BusDictionary entries;
        if (depth >= maxDepth) return entries;
        while (!atEnd()) {
            const std::uint8_t k = byte();
            if (k == 0) break;
            std::string key = k <= keys.size() ? std::string(keys[k - 1]) : textOf(k - keys.size());
            entries.emplace_back(std::move(key), atEnd() ? BusValue{} : value(byte(), depth + 1));
        }
        return entries;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace velomar::fuzzing
