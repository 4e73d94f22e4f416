#pragma once

#include "platform/Size.h"

namespace velomar {

// The panel's size in points: the application makes the popover this size and the
// panel's widget fills it exactly. Kept with the model because the model is the lowest
// layer both of them include.
inline constexpr Size panelSize{380, 540};

}  // namespace velomar
