#include "tray/menus/MenuOwner.h"

#include <QMenu>
#include <QWindow>

namespace velomar {

bool MenuOwner::admits() const { return !required_ || (window_ && window_->isVisible()); }

void MenuOwner::adopt(QMenu& menu) const {
    if (!required_ || !window_) return;
    // The menu stays a widget of its own (a child would take the panel's look); only its
    // native window is tied to the owner's, which is what the compositor is told.
    menu.createWinId();
    menu.windowHandle()->setTransientParent(window_->window()->windowHandle());
}

}  // namespace velomar
