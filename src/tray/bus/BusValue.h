#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velomar {

struct BusValue;
using BusList = std::vector<BusValue>;
// A dictionary as it came over the bus: keys in the sender's order, repeats kept.
using BusDictionary = std::vector<std::pair<std::string, BusValue>>;

// One value read off the session bus, before anything trusts it: any process on the bus
// can answer with any type. Arrays and structures both read as lists (a property's
// meaning never depends on the difference); object paths and signatures read as text;
// every integer type widens to a signed 64-bit number (an unsigned 64-bit value past its
// range saturates). The decoders take what they need and check every type on the way.
struct BusValue {
    struct ObjectPath {
        std::string path;
        friend bool operator==(const ObjectPath&, const ObjectPath&) = default;
    };
    using Bytes = std::vector<std::uint8_t>;
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                                 ObjectPath, Bytes, BusList, BusDictionary>;
    Storage storage;

    BusValue() = default;
    template <typename T>
    requires std::is_constructible_v<Storage, T&&> BusValue(T&& v)  // NOLINT
        : storage(std::forward<T>(v)) {}
    BusValue(int v) : storage(std::int64_t{v}) {}                 // NOLINT
    BusValue(const char* v) : storage(std::string(v)) {}          // NOLINT

    template <typename T>
    const T* get() const {
        return std::get_if<T>(&storage);
    }
    const std::string* text() const { return get<std::string>(); }
    const std::string* path() const {
        const auto* p = get<ObjectPath>();
        return p ? &p->path : nullptr;
    }
    const std::int64_t* integer() const { return get<std::int64_t>(); }
    const bool* boolean() const { return get<bool>(); }
    const Bytes* bytes() const { return get<Bytes>(); }
    const BusList* list() const { return get<BusList>(); }
    const BusDictionary* dictionary() const { return get<BusDictionary>(); }

    // The first value under `key` in a dictionary; null for anything else.
    const BusValue* find(std::string_view key) const;

    friend bool operator==(const BusValue&, const BusValue&) = default;
};

}  // namespace velomar
