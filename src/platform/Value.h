#pragma once

#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Size.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velomar {

// An opaque Accessibility element. The platform implementation subclasses it; the
// system only holds, compares and passes these handles back. Releasing the last
// reference releases the element.
class AccessibilityElement {
public:
    virtual ~AccessibilityElement() = default;
};
using ElementRef = std::shared_ptr<const AccessibilityElement>;

// The Accessibility value types, by their platform numbers.
enum class AXValueType : std::uint32_t {
    illegal = 0,
    cgPoint = 1,
    cgSize = 2,
    cgRect = 3,
    cfRange = 4,
    axError = 5,
};

// A boxed Accessibility value (a point, a size, ...). Extraction succeeds only for
// the type the box holds, as the platform's value extraction does.
struct AXValue {
    AXValueType type = AXValueType::illegal;
    Point point;
    Size size;

    static AXValue ofPoint(Point p) { return {AXValueType::cgPoint, p, {}}; }
    static AXValue ofSize(Size s) { return {AXValueType::cgSize, {}, s}; }

    std::optional<Point> pointValue() const {
        return type == AXValueType::cgPoint ? std::optional<Point>(point) : std::nullopt;
    }
    std::optional<Size> sizeValue() const {
        return type == AXValueType::cgSize ? std::optional<Size>(size) : std::nullopt;
    }

    friend bool operator==(const AXValue&, const AXValue&) = default;
};

struct Value;
using ValueArray = std::vector<Value>;
using Bytes = std::vector<std::uint8_t>;

// A dictionary of loose values, keys in ascending order. Kept as one sorted array
// rather than a tree: the platform's answers hold thousands of small dictionaries
// (one per window), which this keeps to one allocation each.
class ValueDictionary {
public:
    using value_type = std::pair<std::string, Value>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    ValueDictionary() = default;
    // A repeated key keeps its first value, as a map's insertion does.
    ValueDictionary(std::initializer_list<value_type> entries);

    // Defined after Value: a body here would need Value complete.
    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;
    std::size_t size() const;
    bool empty() const;

    iterator find(std::string_view key);
    const_iterator find(std::string_view key) const;
    bool contains(std::string_view key) const;
    // Throws std::out_of_range for a missing key.
    const Value& at(std::string_view key) const;
    Value& operator[](std::string_view key);
    // Inserts unless the key is there; answers where the key's entry is.
    std::pair<iterator, bool> emplace(std::string_view key, Value value);
    std::size_t erase(std::string_view key);

    friend bool operator==(const ValueDictionary&, const ValueDictionary&);

private:
    iterator lowerBound(std::string_view key);
    std::vector<value_type> entries_;
};

// A loosely typed value as the platform hands it out (a property-list object, an
// Accessibility attribute). Callers must check what they got: the typed accessors
// answer absent for any other kind of value, so every type check is real code.
struct Value {
    using Storage = std::variant<bool, std::int64_t, double, std::string, Bytes, ElementRef,
                                 AXValue, ValueArray, ValueDictionary>;
    Storage storage;

    Value() : storage(false) {}
    template <typename T>
    requires std::is_constructible_v<Storage, T&&> Value(T&& v)
        : storage(std::forward<T>(v)) {}               // NOLINT(google-explicit-constructor)
    Value(int v) : storage(std::int64_t{v}) {}         // NOLINT(google-explicit-constructor)
    Value(unsigned v) : storage(std::int64_t{v}) {}    // NOLINT(google-explicit-constructor)
    Value(const char* v) : storage(std::string(v)) {}  // NOLINT(google-explicit-constructor)

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(storage);
    }
    template <typename T>
    const T* get() const {
        return std::get_if<T>(&storage);
    }

    const std::string* string() const { return get<std::string>(); }
    const ValueArray* array() const { return get<ValueArray>(); }
    const ValueDictionary* dictionary() const { return get<ValueDictionary>(); }
    const ElementRef* element() const { return get<ElementRef>(); }
    const AXValue* axValue() const { return get<AXValue>(); }
    const Bytes* data() const { return get<Bytes>(); }
    std::optional<bool> boolean() const;

    // Numbers convert like the platform's number bridging: only when the value is
    // a number that the target type represents exactly (5.0 reads as 5, 5.5 and
    // -1 do not read as an unsigned 32-bit number).
    std::optional<std::uint32_t> uint32() const;
    std::optional<std::int32_t> int32() const;
    std::optional<std::int64_t> int64() const;
    std::optional<double> number() const;

    friend bool operator==(const Value&, const Value&) = default;
};

inline ValueDictionary::iterator ValueDictionary::begin() { return entries_.begin(); }
inline ValueDictionary::iterator ValueDictionary::end() { return entries_.end(); }
inline ValueDictionary::const_iterator ValueDictionary::begin() const { return entries_.begin(); }
inline ValueDictionary::const_iterator ValueDictionary::end() const { return entries_.end(); }
inline std::size_t ValueDictionary::size() const { return entries_.size(); }
inline bool ValueDictionary::empty() const { return entries_.empty(); }

// The platform's rectangle-from-dictionary conversion: a dictionary holding the
// numbers "X", "Y", "Width" and "Height". Anything else gives absent.
std::optional<Rect> rectFromDictionary(const Value& value);
Value dictionaryFromRect(const Rect& rect);

}  // namespace velomar
