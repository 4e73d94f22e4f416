#pragma once

// What the menu tests read of a tray item's menu as Velomar drew it.
#include "TrayFixture.h"

#include "tray/menus/TrayMenuSession.h"

#include <QAction>
#include <QMenu>

#include <optional>
#include <string>

namespace velomar::test {

// The menu's tree as text: one line per entry, "-" for a separator, flags in brackets,
// submenus indented.
inline std::string describe(const QMenu& menu, int depth = 0) {
    std::string out;
    for (QAction* action : menu.actions()) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        if (action->isSeparator()) {
            out += "-\n";
            continue;
        }
        out += action->text().toStdString();
        if (!action->isEnabled()) out += " [disabled]";
        if (!action->isVisible()) out += " [hidden]";
        if (action->isCheckable()) out += action->isChecked() ? " [x]" : " [ ]";
        out += "\n";
        if (action->menu()) out += describe(*action->menu(), depth + 1);
    }
    return out;
}

// The action of `menu` or its submenus with this text.
inline QAction* actionNamed(QMenu& menu, const QString& text) {
    for (QAction* action : menu.findChildren<QAction*>()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// The menu Velomar shows now, if any.
inline QMenu* shownMenu() {
    TrayMenuSession* session = TrayMenuSession::current();
    return session ? session->menu() : nullptr;
}

// Opens `item` through the seam and waits for the outcome: absent when the open never
// finished, else what it finished with (absent when the menu is on screen).
inline std::optional<std::optional<std::string>> openItem(TrayMenuBar& bar,
                                                          const MenuBarItem& item) {
    std::optional<std::optional<std::string>> outcome;
    bar.open(item, [&](std::optional<std::string> message) { outcome = message; });
    waitUntil([&] { return outcome.has_value(); });
    return outcome;
}

}  // namespace velomar::test
