#pragma once

#include "platform/Identifiers.h"
#include "platform/Value.h"

#include <atomic>
#include <cstdint>

namespace velomar::sim {

// An Accessibility element of the simulated desktop: an application, its extras
// menu bar, or one of its status items (by the item's stable key).
class SimElement final : public AccessibilityElement {
public:
    enum class Kind { application, extrasMenuBar, item };

    // The platform's messaging timeout until one is set.
    static constexpr float defaultTimeout = 6.0f;

    SimElement(Kind kind, ProcessID pid, std::uint64_t itemKey = 0)
        : kind_(kind), pid_(pid), itemKey_(itemKey) {}

    Kind kind() const { return kind_; }
    ProcessID pid() const { return pid_; }
    std::uint64_t itemKey() const { return itemKey_; }

    // The timeout belongs to the element object, as on the platform; handles are
    // shared const, so it is the one mutable part.
    float timeout() const { return timeout_.load(); }
    void setTimeout(float seconds) const { timeout_.store(seconds); }

private:
    Kind kind_;
    ProcessID pid_;
    std::uint64_t itemKey_;
    mutable std::atomic<float> timeout_{defaultTimeout};
};

}  // namespace velomar::sim
