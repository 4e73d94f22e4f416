#pragma once

#include <QPalette>

namespace velomar::shots {

// The palettes the pictures use, so light and dark look the same from run to run
// whatever the machine's style.
QPalette shotPalette(bool dark);

}  // namespace velomar::shots
