/*
 * Turns a menu layout into QMenu actions, calling itself for submenus. fill() empties the menu,
 * then walks the children once in order, because radio grouping depends on which entries are
 * neighbours. It can run again on the same menu: submenus and radio groups are made children of
 * the menu, which is how the next run finds and discards them.
 */
#include "tray/MenuBuilder.h"

#include <QActionGroup>
#include <QIcon>
#include <QPixmap>

namespace velomar::MenuBuilder {

namespace {

// Embedded PNG data wins; if it doesn't decode, the theme name is tried, and with neither the icon
// is null.
QIcon iconOf(const MenuEntry& entry) {
    if (!entry.iconData.empty()) {
        QPixmap pixmap;
        if (pixmap.loadFromData(entry.iconData.data(), static_cast<uint>(entry.iconData.size()),
                                "PNG"))
            return QIcon(pixmap);
    }
    if (!entry.iconName.empty()) return QIcon::fromTheme(QString::fromStdString(entry.iconName));
    return {};
}

}  // namespace

void fill(QMenu& menu, const MenuEntry& entry) {
    menu.clear();
    // Submenus built before are children of the menu; clear() leaves them behind.
    for (QMenu* old : menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    for (QActionGroup* old : menu.findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    menu.setProperty(idProperty, entry.id);

    QActionGroup* radios = nullptr;
    for (const MenuEntry& child : entry.children) {
        if (child.separator) {
            QAction* separator = menu.addSeparator();
            separator->setVisible(child.visible);
            // A separator ends a run of radio entries, even when invisible: A, B, separator, C
            // makes the groups A with B, and C alone.
            radios = nullptr;
            continue;
        }
        const QString text = QString::fromStdString(qtMenuText(child.label));
        QAction* action = nullptr;
        if (child.submenu) {
            auto* submenu = new QMenu(text, &menu);
            fill(*submenu, child);
            submenu->setProperty(lazyProperty, child.children.empty());
            action = menu.addMenu(submenu);
        } else {
            action = menu.addAction(text);
        }
        action->setData(child.id);
        action->setEnabled(child.enabled);
        action->setVisible(child.visible);
        action->setIcon(iconOf(child));
        action->setIconVisibleInMenu(true);
        if (child.toggle != MenuEntry::Toggle::none && !child.submenu) {
            action->setCheckable(true);
            // Only state 1 shows a checkmark; any other value is drawn as unchecked.
            action->setChecked(child.toggleState == 1);
        }
        // Consecutive radio entries form one group, so that Qt draws them as radio items.
        if (child.toggle == MenuEntry::Toggle::radio && !child.submenu) {
            if (!radios) {
                radios = new QActionGroup(&menu);
                // Allows a group with no entry checked, which a layout may well describe.
                radios->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            }
            radios->addAction(action);
        } else {
            radios = nullptr;
        }
    }
}

}  // namespace velomar::MenuBuilder
