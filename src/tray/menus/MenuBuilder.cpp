#include "tray/menus/MenuBuilder.h"

#include <QActionGroup>
#include <QIcon>
#include <QPixmap>
#include <QPointer>

#include <set>
#include <unordered_map>

namespace velomar::MenuBuilder {

namespace {

// What an icon was drawn from, so that an unchanged one is not decoded again.
constexpr const char* iconSourceProperty = "dbusmenuIconSource";

enum class Kind { separator, entry, submenu };

Kind kindOf(const MenuEntry& entry) {
    if (entry.separator) return Kind::separator;
    return entry.submenu ? Kind::submenu : Kind::entry;
}

Kind kindOf(const QAction& action) {
    if (action.isSeparator()) return Kind::separator;
    return action.menu() ? Kind::submenu : Kind::entry;
}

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

QByteArray iconSource(const MenuEntry& entry) {
    QByteArray source = QByteArray::fromStdString(entry.iconName);
    source.append('\0');
    source.append(reinterpret_cast<const char*>(entry.iconData.data()),
                  static_cast<qsizetype>(entry.iconData.size()));
    return source;
}

QAction* create(QMenu& menu, const MenuEntry& entry) {
    QAction* action = nullptr;
    switch (kindOf(entry)) {
        case Kind::separator:
            action = new QAction(&menu);
            action->setSeparator(true);
            break;
        case Kind::submenu: {
            auto* submenu = new QMenu(&menu);
            submenu->setProperty(idProperty, entry.id);
            action = submenu->menuAction();
            break;
        }
        case Kind::entry:
            action = new QAction(&menu);
            break;
    }
    action->setData(entry.id);
    action->setIconVisibleInMenu(true);
    return action;
}

void discard(QMenu& menu, QAction* action) {
    menu.removeAction(action);
    // A submenu owns its action; the menu owns the others.
    if (QMenu* submenu = action->menu()) {
        delete submenu;
    } else {
        delete action;
    }
}

// Qt's setters leave an unchanged value alone; the icon is compared by what it came from.
void apply(QAction& action, const MenuEntry& entry) {
    action.setVisible(entry.visible);
    if (entry.separator) return;
    action.setText(QString::fromStdString(qtMenuText(entry.label)));
    action.setEnabled(entry.enabled);
    const QByteArray source = iconSource(entry);
    if (action.property(iconSourceProperty).toByteArray() != source) {
        action.setIcon(iconOf(entry));
        action.setProperty(iconSourceProperty, source);
    }
    const bool checkable = entry.toggle != MenuEntry::Toggle::none && !entry.submenu;
    action.setCheckable(checkable);
    if (checkable) action.setChecked(entry.toggleState == 1);
}

// Consecutive radio entries form one group, so that Qt draws them as radio items. A run
// keeps the group its first action had, so that regrouping an unchanged menu changes
// nothing.
class RadioGroups {
public:
    explicit RadioGroups(QMenu& menu) : menu_(menu) {
        for (QActionGroup* group :
             menu.findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly))
            unclaimed_.insert(group);
    }
    ~RadioGroups() {
        for (QActionGroup* group : unclaimed_) delete group;
    }
    RadioGroups(const RadioGroups&) = delete;
    RadioGroups& operator=(const RadioGroups&) = delete;

    void place(QAction& action, bool radio) {
        QActionGroup* group = action.actionGroup();
        if (!radio) {
            if (group) group->removeAction(&action);
            run_ = nullptr;
            return;
        }
        if (!run_) {
            if (group && unclaimed_.erase(group) == 1) {
                run_ = group;
            } else {
                run_ = new QActionGroup(&menu_);
                run_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            }
        }
        if (group != run_) run_->addAction(&action);
    }

private:
    QMenu& menu_;
    std::set<QActionGroup*> unclaimed_;
    QActionGroup* run_ = nullptr;
};

// Moves or inserts `wanted`'s actions so that the menu lists them first, in that order,
// the others after them; actions already in place are not touched, so an unchanged menu
// sees no action events.
void order(QMenu& menu, const std::vector<QAction*>& wanted) {
    QList<QAction*> current = menu.actions();
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const auto at = static_cast<qsizetype>(i);
        QAction* action = wanted[i];
        if (at < current.size() && current[at] == action) continue;
        current.removeOne(action);
        QAction* before = at < current.size() ? current[at] : nullptr;
        menu.insertAction(before, action);
        current.insert(at, action);
    }
}

}  // namespace

void update(QMenu& menu, const MenuEntry& entry) {
    menu.setProperty(idProperty, entry.id);
    const QPointer<QAction> active = menu.activeAction();

    std::unordered_multimap<std::int32_t, QAction*> existing;
    for (QAction* action : menu.actions()) existing.emplace(action->data().toInt(), action);

    std::vector<QAction*> wanted;
    wanted.reserve(entry.children.size());
    {
        RadioGroups radios(menu);
        for (const MenuEntry& child : entry.children) {
            QAction* action = nullptr;
            for (auto [at, end] = existing.equal_range(child.id); at != end; ++at) {
                if (kindOf(*at->second) == kindOf(child)) {
                    action = at->second;
                    existing.erase(at);
                    break;
                }
            }
            if (!action) action = create(menu, child);
            wanted.push_back(action);
            apply(*action, child);
            radios.place(*action, child.toggle == MenuEntry::Toggle::radio && !child.submenu &&
                                      !child.separator);
            // A group may have changed which of its actions is checked: the layout says.
            if (action->isCheckable()) action->setChecked(child.toggleState == 1);

            if (QMenu* submenu = action->menu()) {
                const bool lazy = child.children.empty();
                if (!lazy || submenu->actions().isEmpty()) update(*submenu, child);
                submenu->setProperty(lazyProperty, lazy);
            }
        }
    }
    // New entries go in before old ones go, so that an open menu on its way never has
    // fewer entries than before and after. An emptied QMenu has no size, and Qt takes a
    // window of no size off the screen (on X11, unmapped): the menu loses the keyboard,
    // and a tenth of a second later Qt takes the application for left and closes its
    // popups.
    order(menu, wanted);
    const std::set<QAction*> kept(wanted.begin(), wanted.end());
    for (QAction* action : menu.actions()) {
        if (!kept.contains(action)) discard(menu, action);
    }

    // Moving an action makes Qt forget it was active; a removed entry takes the place with it.
    if (active && menu.activeAction() != active) menu.setActiveAction(active);
}

}  // namespace velomar::MenuBuilder
