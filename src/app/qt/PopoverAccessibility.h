#pragma once

namespace velomar {

class PopoverWindow;

// Lets a screen reader find and follow the popover. Qt gives a plain widget window no
// role of its own (a filler); here the popover of either kind is a window by role, one of
// the application's windows (once) while shown (see ApplicationAccessibility for the
// popup kind), and it announces itself as the active window when it opens and as
// inactive when it closes.
namespace PopoverAccessibility {

// Installing twice is harmless.
void install();
// The popover opened or closed: it became the active window or stopped being it.
void activationChanged(PopoverWindow& popover);

}  // namespace PopoverAccessibility
}  // namespace velomar
