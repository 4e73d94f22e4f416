#pragma once

#include "platform/Point.h"

#include <cstdint>
#include <map>
#include <memory>

namespace velomar {

// Event types, by their platform values.
enum class EventType : std::uint32_t {
    null = 0,
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    tapDisabledByTimeout = 0xFFFFFFFE,
    tapDisabledByUserInput = 0xFFFFFFFF,
};

// Integer event fields, by their platform numbers.
enum class EventField : std::uint32_t {
    mouseEventNumber = 0,
    mouseEventClickState = 1,
    mouseEventButtonNumber = 3,
    eventTargetUnixProcessID = 40,
    eventSourceUnixProcessID = 41,
    eventSourceUserData = 42,
    // Not named by the platform's headers; carries the target window number as well.
    mouseEventWindowNumber = 51,
    mouseEventWindowUnderMousePointer = 91,
    mouseEventWindowUnderMousePointerThatCanHandleThisEvent = 92,
};

using EventFlags = std::uint64_t;
namespace event_flag {
inline constexpr EventFlags alphaShift = 0x10000;  // Caps Lock
inline constexpr EventFlags shift = 0x20000;
inline constexpr EventFlags control = 0x40000;
inline constexpr EventFlags alternate = 0x80000;  // Option
inline constexpr EventFlags command = 0x100000;
inline constexpr EventFlags secondaryFn = 0x800000;
// Shift, Control, Option and Command: the keys that change what a click means.
inline constexpr EventFlags modifierKeys = 0x1E0000;
}  // namespace event_flag

enum class MouseButton : std::uint32_t { left = 0, right = 1, center = 2 };

// One synthetic or observed event. Created only by `Events`; shared between the
// creator, the event system and tap callbacks while it travels.
class Event {
public:
    Event(EventType type, Point location, MouseButton button = MouseButton::left)
        : type_(type), location_(location), button_(button) {}

    EventType type() const { return type_; }
    Point location() const { return location_; }
    MouseButton button() const { return button_; }
    EventFlags flags() const { return flags_; }
    void setFlags(EventFlags flags) { flags_ = flags; }  // replaces all flags
    std::int64_t integerValueField(EventField field) const {
        auto it = fields_.find(field);
        return it == fields_.end() ? 0 : it->second;
    }
    void setIntegerValueField(EventField field, std::int64_t value) { fields_[field] = value; }

private:
    EventType type_;
    Point location_;
    MouseButton button_;
    EventFlags flags_ = 0;
    std::map<EventField, std::int64_t> fields_;
};
using EventRef = std::shared_ptr<Event>;

}  // namespace velomar
