#pragma once

#include "macos/services/Events.h"
#include "macos/services/InputState.h"
#include "platform/Point.h"

#include <optional>

namespace velomar {

// Keeps the cursor out of sight while synthetic events move an icon: remembers where
// the cursor was and hides it; on destruction puts it back there (when its place
// could be read) and shows it again. Main thread.
class HiddenCursor {
public:
    HiddenCursor(Events& events, InputState& input);
    ~HiddenCursor();
    HiddenCursor(const HiddenCursor&) = delete;
    HiddenCursor& operator=(const HiddenCursor&) = delete;

    const std::optional<Point>& savedLocation() const { return saved_; }

private:
    InputState& input_;
    std::optional<Point> saved_;
};

}  // namespace velomar
