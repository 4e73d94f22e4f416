#pragma once

#include "views/PanelColors.h"

class QScrollBar;

namespace velomar::ScrollBarLook {

// A slim scroll indicator without arrows, its thumb in the secondary colour, so that
// scrolling regions read like the rest of the panel in either palette.
void apply(QScrollBar& bar, const PanelColors& colours);

}  // namespace velomar::ScrollBarLook
