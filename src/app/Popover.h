#pragma once

#include "platform/Size.h"
#include "platform/StatusBar.h"

namespace velomar {

class MenuModel;

// The edge of the anchor the popover prefers to open at (the platform's values).
// minY is the bottom edge in the platform's upward y: the popover hangs below.
enum class RectEdge : int { minX = 0, minY = 1, maxX = 2, maxY = 3 };

// How the popover closes (the platform's values): a transient one closes when the
// user interacts with anything outside it.
enum class PopoverBehavior : int { applicationDefined = 0, transient = 1, semitransient = 2 };

class PopoverDelegate {
public:
    virtual ~PopoverDelegate() = default;
    // After every close, whatever closed it.
    virtual void popoverDidClose() = 0;
};

// The panel's window, anchored to a status item button. Created empty; the
// application gives it its size, behaviour, delegate and content.
// Thread safety: main thread.
class Popover {
public:
    virtual ~Popover() = default;

    virtual void setContentSize(Size size) = 0;
    virtual void setBehavior(PopoverBehavior behavior) = 0;
    // Not owned; null clears it.
    virtual void setDelegate(PopoverDelegate* delegate) = 0;
    // The panel over `model`, which must outlive the popover's use of it.
    virtual void setContent(MenuModel& model) = 0;

    virtual bool isShown() const = 0;
    // Shows the popover next to `button`'s bounds, at `preferredEdge` when it fits.
    virtual void show(StatusBarButton& button, RectEdge preferredEdge) = 0;
    // Closes it as if the user had; the delegate hears of it. Nothing happens when
    // it is not shown.
    virtual void performClose() = 0;
    // Whether an item's menu opens over the popover, as a popup of it (where a menu
    // must belong to a window of the application's): the popover then stays shown
    // when an item is opened. Otherwise it closes first, so as not to cover the menu.
    virtual bool holdsItemMenus() const { return false; }
};

}  // namespace velomar
