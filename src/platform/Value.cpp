/*
 * Stores loose values in sorted dictionaries and reads them back with type checks. Entries enter
 * through emplace, which keeps the array ascending and free of duplicate keys; the binary search,
 * the append shortcut and equality all rely on that order. The typed reads answer absent for a
 * value of another kind, and the rectangle conversions combine them with dictionary lookup.
 */
#include "platform/Value.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace velomar {

namespace {

// Accepts a stored integer or double that Int holds exactly. A bool matches neither branch, so
// true does not read as 1.
template <typename Int>
std::optional<Int> exactInteger(const Value& v) {
    if (const auto* i = v.get<std::int64_t>()) {
        if (*i < static_cast<std::int64_t>(std::numeric_limits<Int>::min())) return std::nullopt;
        // The upper test is compiled only for types narrower than 64 bits; for int64 a stored
        // integer cannot exceed the maximum.
        if constexpr (std::numeric_limits<Int>::max() < std::numeric_limits<std::int64_t>::max()) {
            if (*i > static_cast<std::int64_t>(std::numeric_limits<Int>::max()))
                return std::nullopt;
        }
        return static_cast<Int>(*i);
    }
    if (const auto* d = v.get<double>()) {
        // Infinity equals its own truncation, so the finite test is needed to reject it.
        if (!std::isfinite(*d) || std::trunc(*d) != *d) return std::nullopt;
        // Compare in long double so the range test itself cannot round.
        const long double ld = *d;
        if (ld < static_cast<long double>(std::numeric_limits<Int>::min()) ||
            ld > static_cast<long double>(std::numeric_limits<Int>::max())) {
            return std::nullopt;
        }
        return static_cast<Int>(*d);
    }
    return std::nullopt;
}

}  // namespace

ValueDictionary::ValueDictionary(std::initializer_list<value_type> entries) {
    entries_.reserve(entries.size());
    // Going through emplace sorts the entries whatever order the list has.
    for (const value_type& entry : entries) emplace(entry.first, entry.second);
}

ValueDictionary::iterator ValueDictionary::lowerBound(std::string_view key) {
    // Gives the first entry whose key is not less than `key`, which is also where a missing key
    // belongs. Iterators expose keys as writable; changing one in place would break this search.
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const value_type& e, std::string_view k) { return e.first < k; });
}

ValueDictionary::iterator ValueDictionary::find(std::string_view key) {
    auto it = lowerBound(key);
    // The search may stop at a larger key: looking for "B" among "A" and "C" lands on "C", hence
    // the equality check.
    return it != entries_.end() && it->first == key ? it : entries_.end();
}

ValueDictionary::const_iterator ValueDictionary::find(std::string_view key) const {
    // The cast lets both overloads share one search, which modifies nothing.
    return const_cast<ValueDictionary*>(this)->find(key);
}

bool ValueDictionary::contains(std::string_view key) const { return find(key) != end(); }

const Value& ValueDictionary::at(std::string_view key) const {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("ValueDictionary: no key " + std::string(key));
    return it->second;
}

Value& ValueDictionary::operator[](std::string_view key) {
    // A missing key is inserted holding false, the default Value. A later insertion or erasure may
    // move entries, so the reference should not be kept across one.
    return emplace(key, Value()).first->second;
}

std::pair<ValueDictionary::iterator, bool> ValueDictionary::emplace(std::string_view key,
                                                                    Value value) {
    // Keys mostly arrive in order; appending then needs no search.
    if (entries_.empty() || entries_.back().first < key) {
        entries_.emplace_back(std::string(key), std::move(value));
        return {std::prev(entries_.end()), true};
    }
    auto it = lowerBound(key);
    // An existing entry keeps its value and the new one is dropped.
    if (it != entries_.end() && it->first == key) return {it, false};
    return {entries_.emplace(it, std::string(key), std::move(value)), true};
}

std::size_t ValueDictionary::erase(std::string_view key) {
    auto it = find(key);
    if (it == entries_.end()) return 0;
    entries_.erase(it);
    return 1;
}

bool operator==(const ValueDictionary& a, const ValueDictionary& b) {
    // Sorted order makes this independent of the order of insertion.
    return a.entries_ == b.entries_;
}

std::optional<bool> Value::boolean() const {
    if (const auto* b = get<bool>()) return *b;
    return std::nullopt;
}

std::optional<std::uint32_t> Value::uint32() const { return exactInteger<std::uint32_t>(*this); }
std::optional<std::int32_t> Value::int32() const { return exactInteger<std::int32_t>(*this); }
std::optional<std::int64_t> Value::int64() const { return exactInteger<std::int64_t>(*this); }

std::optional<double> Value::number() const {
    if (const auto* i = get<std::int64_t>()) return static_cast<double>(*i);
    if (const auto* d = get<double>()) return *d;
    return std::nullopt;
}

std::optional<Rect> rectFromDictionary(const Value& value) {
    const auto* dict = value.dictionary();
    if (dict == nullptr) return std::nullopt;
    auto read = [dict](std::string_view key) -> std::optional<double> {
        auto it = dict->find(key);
        if (it == dict->end()) return std::nullopt;
        return it->second.number();
    };
    auto x = read("X");
    auto y = read("Y");
    auto w = read("Width");
    auto h = read("Height");
    // All four must be present and numeric; a missing key and a value of another kind both end
    // here.
    if (!x || !y || !w || !h) return std::nullopt;
    return Rect(*x, *y, *w, *h);
}

Value dictionaryFromRect(const Rect& rect) {
    // Stores the raw fields, so a negative size survives the round trip through
    // rectFromDictionary. The entries end up as Height, Width, X, Y, since the constructor sorts
    // them.
    return ValueDictionary{{"X", rect.origin.x},
                           {"Y", rect.origin.y},
                           {"Width", rect.size.width},
                           {"Height", rect.size.height}};
}

}  // namespace velomar
