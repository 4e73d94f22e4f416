#pragma once

#include "platform/Rect.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velomar {

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// One display. Rectangles are in screen coordinates: origin at the bottom-left of
// the primary screen, y up. The auxiliary areas are the menu bar parts left and
// right of a camera housing; both are present only on displays that have one.
struct Screen {
    Rect frame;
    EdgeInsets safeAreaInsets;
    std::optional<Rect> auxiliaryTopLeftArea;
    std::optional<Rect> auxiliaryTopRightArea;

    friend bool operator==(const Screen&, const Screen&) = default;
};

using ObserverToken = std::uint64_t;

// The display arrangement. The first screen is the primary one.
// Thread safety: `screens` may be called from any thread; observers are called on
// the main scheduler after every change of the arrangement.
class Screens {
public:
    virtual ~Screens() = default;

    virtual std::vector<Screen> screens() const = 0;
    virtual ObserverToken addScreenParametersObserver(std::function<void()> observer) = 0;
    virtual void removeObserver(ObserverToken token) = 0;
};

}  // namespace velomar
