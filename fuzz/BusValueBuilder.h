#pragma once

#include "tray/BusValue.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velomar::fuzzing {

// Turns arbitrary bytes into an arbitrary value as another process on the bus could send
// it (the shape BusValueReader gives Qt's answers): numbers, texts, object paths, bytes,
// lists and dictionaries, nested. Deterministic and total: running out of bytes reads as
// zeros, which close every container. Nesting stops at `maxDepth`, past the layout's own
// bound so that inputs reach it. The whole value holds at most `maxValues` values, runs of
// copies counted, so that a short input cannot ask for more memory than a bus message
// could carry.
//
// One tag byte picks the kind of each value:
//   0 empty   1 bool   2 small int (signed byte)   3 int64 (8 bytes)   4 double (byte)
//   5 text (length byte mod 24, then bytes)   6 object path (as text)
//   7 bytes (length: two bytes, at most 4096; filled from one byte)
//   8 list (count byte mod 8; with the top bit, a run of up to 2,048 copies of one element)
//   9 dictionary (count byte mod 8; keys: a byte naming one of `keys`, else a text)
class BusValueBuilder {
public:
    static constexpr int maxDepth = 40;
    static constexpr std::size_t maxValues = 1 << 16;
    static constexpr std::array<std::string_view, 20> keys{
        "Id",    "Title",   "Status",   "IconName",   "IconPixmap", "ToolTip",    "Menu",
        "ItemIsMenu", "IconThemePath", "Category", "label", "type", "enabled", "visible",
        "toggle-type", "toggle-state", "children-display", "icon-name", "icon-data", "separator"};

    explicit BusValueBuilder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    BusValue build() { return value(0); }

private:
    std::uint8_t byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
    std::string text() {
        std::string s(byte() % 24, '\0');
        for (char& c : s) c = static_cast<char>(byte());
        return s;
    }

    BusValue value(int depth) {
        if (values_ >= maxValues) return {};
        ++values_;
        const bool nested = depth < maxDepth;
        switch (byte() % 10) {
            case 0:
                return {};
            case 1:
                return static_cast<bool>(byte() & 1);
            case 2:
                return std::int64_t{static_cast<std::int8_t>(byte())};
            case 3: {
                std::uint64_t w = 0;
                for (int i = 0; i < 8; ++i) w |= std::uint64_t{byte()} << (8 * i);
                return static_cast<std::int64_t>(w);
            }
            case 4:
                return static_cast<double>(static_cast<std::int8_t>(byte()));
            case 5:
                return text();
            case 6:
                return BusValue::ObjectPath{text()};
            case 7: {
                const std::size_t size = (std::size_t{byte()} << 8 | byte()) % 4097;
                values_ += size / 32;  // bytes weigh by their number
                return BusValue::Bytes(size, byte());
            }
            case 8: {
                BusList list;
                if (!nested) return list;
                const std::uint8_t count = byte();
                if (count & 0x80) {
                    const std::size_t wanted = (static_cast<std::size_t>(count & 0x7f) + 1) * 16;
                    const std::size_t before = values_;
                    BusValue element = value(depth + 1);
                    const std::size_t weight = std::max<std::size_t>(values_ - before, 1);
                    const std::size_t room = (maxValues - std::min(values_, maxValues)) / weight;
                    const std::size_t copies = std::min(wanted, room + 1);
                    values_ += (copies - 1) * weight;
                    list.assign(copies, element);
                } else {
                    for (int i = 0; i < count % 8; ++i) list.push_back(value(depth + 1));
                }
                return list;
            }
            default: {
                BusDictionary dictionary;
                const int count = nested ? byte() % 8 : 0;
                for (int i = 0; i < count; ++i) {
                    const std::uint8_t k = byte();
                    std::string key = k < keys.size() ? std::string(keys[k]) : text();
                    dictionary.emplace_back(std::move(key), value(depth + 1));
                }
                return dictionary;
            }
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::size_t values_ = 0;
};

}  // namespace velomar::fuzzing
