/*
 * Presents the desktop view to assistive technology as a tree of three levels: the view, a menu
 * bar and a button for each shown status icon. The factory makes the root when Qt asks for the
 * view's interface; the root makes the bar and passes the view's `refreshed` signal on to it. Icon
 * interfaces are made when first asked for and cached by window, while their text, place and state
 * are read from the view's snapshot at each question. The root and the bar register what they
 * create with Qt and delete it by id.
 */
#include "simulator/window/DesktopAccessibility.h"

#include "platform/qt/LeafAccessible.h"
#include "simulator/window/DesktopView.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <algorithm>
#include <map>
#include <vector>

namespace velomar::sim {
namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// The icons a person can see in the bar, left to right.
std::vector<const sim::StatusWindowContent*> shownIcons(const DesktopSnapshot& snapshot) {
    // The pointers lead into the snapshot's own items, so they must not be kept beyond the next
    // reading of the desktop.
    std::vector<const sim::StatusWindowContent*> shown;
    for (const auto& item : snapshot.items) {
        if (!item.window.lifted && snapshot.onSomeScreen(item.window.frame)) shown.push_back(&item);
    }
    std::sort(shown.begin(), shown.end(), [](const auto* left, const auto* right) {
        return left->window.frame.minX() < right->window.frame.minX();
    });
    return shown;
}

// Takes the first text that is not empty: the accessibility label, then the title, then the
// application's name. An icon with no label and the title "87%" is therefore called "87%".
QString nameOf(const sim::StatusWindowContent& item) {
    if (!item.accessibilityLabel.empty()) return q(item.accessibilityLabel);
    if (!item.title.empty()) return q(item.title);
    return q(item.application);
}

class MenuBarAccessible;

// One status icon, found again by its window at every question, so it stays valid
// while the icon moves.
class StatusIconAccessible final : public LeafAccessible {
public:
    StatusIconAccessible(MenuBarAccessible& bar, WindowID window) : bar_(bar), window_(window) {}

    const sim::StatusWindowContent* content() const;
    WindowID windowID() const { return window_; }

    bool isValid() const override { return content() != nullptr; }
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override {
        const sim::StatusWindowContent* item = content();
        if (item == nullptr) return {};
        if (t == QAccessible::Name) return nameOf(*item);
        if (t == QAccessible::Description) return q(item->toolTip);
        return {};
    }
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override;

    // What a screen reader was last told, to tell it what changed.
    QString toldName;
    QString toldDescription;

private:
    // A plain reference is enough because the bar deletes its icons in its own destructor.
    MenuBarAccessible& bar_;
    WindowID window_;
};

// The menu bar of the screen that holds it, with the status icons as its children.
class MenuBarAccessible final : public QAccessibleInterface {
public:
    explicit MenuBarAccessible(DesktopView* view) : view_(view) {}
    ~MenuBarAccessible() override {
        // The icons refer back to this bar, so they have to go with it. Deleting by id also takes
        // them out of Qt's cache.
        for (const auto& [window, id] : icons_) QAccessible::deleteAccessibleInterface(id);
    }

    DesktopView* view() const { return view_; }

    bool isValid() const override { return view_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    int childCount() const override {
        return view_ ? static_cast<int>(shownIcons(view_->snapshot()).size()) : 0;
    }
    QAccessibleInterface* child(int index) const override {
        if (!view_) return nullptr;
        const auto shown = shownIcons(view_->snapshot());
        if (index < 0 || index >= static_cast<int>(shown.size())) return nullptr;
        return icon(shown[static_cast<std::size_t>(index)]->window.id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // The parent check must come before the cast: only a `StatusIconAccessible` names this bar
        // as its parent. An icon that is lifted or off every screen has no index and falls through
        // to -1.
        if (!view_ || child == nullptr || child->parent() != this) return -1;
        const WindowID window = static_cast<const StatusIconAccessible*>(child)->windowID();
        const auto shown = shownIcons(view_->snapshot());
        for (std::size_t index = 0; index < shown.size(); ++index) {
            if (shown[index]->window.id == window) return static_cast<int>(index);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point is in global coordinates, as are the rectangles compared with it. Where two
        // icons overlap, the leftmost wins.
        for (int index = 0; index < childCount(); ++index) {
            if (child(index)->rect().contains(x, y)) return child(index);
        }
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QStringLiteral("Menu bar") : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        // Without screens there is no first entry to read. Otherwise the bar is a strip of the
        // first screen, taken from desktop to view to global coordinates.
        if (!view_ || view_->snapshot().screens.empty()) return {};
        const Rect& screen = view_->snapshot().screens.front();
        const QRect bar = view_->mapping()
                              .toView(Rect(screen.minX(), screen.minY(), screen.width(),
                                           view_->snapshot().menuBarHeights.front()))
                              .toAlignedRect();
        return QRect(view_->mapToGlobal(bar.topLeft()), bar.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuBar; }
    QAccessible::State state() const override { return {}; }

    // After the desktop was read again: forgets the icons that left and tells a
    // screen reader of the names and tool tips that changed (a language change renews
    // Velomar's tool tip).
    void refreshed() {
        if (!view_) return;
        // The iterator advances by hand because erasing an entry already yields the next one.
        for (auto entry = icons_.begin(); entry != icons_.end();) {
            auto* icon =
                static_cast<StatusIconAccessible*>(QAccessible::accessibleInterface(entry->second));
            // Null means Qt no longer knows the id. An icon whose window comes back after this
            // gets a new interface.
            if (icon == nullptr || !icon->isValid()) {
                QAccessible::deleteAccessibleInterface(entry->second);
                entry = icons_.erase(entry);
                continue;
            }
            tell(*icon, QAccessible::Name, icon->toldName, QAccessible::NameChanged);
            tell(*icon, QAccessible::Description, icon->toldDescription,
                 QAccessible::DescriptionChanged);
            ++entry;
        }
    }

private:
    QAccessibleInterface* icon(WindowID window) const {
        if (auto found = icons_.find(window); found != icons_.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        // Qt asks for children through const methods, yet an icon needs a mutable bar in order to
        // press; the cache is mutable for the same reason.
        auto* created = new StatusIconAccessible(const_cast<MenuBarAccessible&>(*this), window);
        // Recording the texts at creation keeps the next refresh from reporting them as changed
        // when they are not.
        created->toldName = created->text(QAccessible::Name);
        created->toldDescription = created->text(QAccessible::Description);
        icons_.emplace(window, QAccessible::registerAccessibleInterface(created));
        return created;
    }
    static void tell(StatusIconAccessible& icon, QAccessible::Text which, QString& told,
                     QAccessible::Event event) {
        const QString now = icon.text(which);
        if (now == told) return;
        // Stored before the event goes out, so a refresh set off by the event would not report the
        // same change again. Going from "Mail" to "Mail 2" gives one event, and further refreshes
        // with "Mail 2" give none.
        told = now;
        QAccessibleEvent changed(&icon, event);
        QAccessible::updateAccessibility(&changed);
    }

    QPointer<DesktopView> view_;
    mutable std::map<WindowID, QAccessible::Id> icons_;
};

// Answers null once the view is gone, the window has left the snapshot or its frame is on no
// screen. Validity, text, rectangle, state and pressing all depend on this one answer.
const sim::StatusWindowContent* StatusIconAccessible::content() const {
    DesktopView* view = bar_.view();
    if (view == nullptr) return nullptr;
    const sim::StatusWindowContent* item = view->snapshot().item(window_);
    return item != nullptr && view->snapshot().onSomeScreen(item->window.frame) ? item : nullptr;
}

QAccessibleInterface* StatusIconAccessible::parent() const { return &bar_; }

QRect StatusIconAccessible::rect() const {
    const sim::StatusWindowContent* item = content();
    if (item == nullptr) return {};
    DesktopView* view = bar_.view();
    // Rounds outward to whole pixels, so the rectangle covers all of the icon: from 10.4 to 20.2
    // becomes 10 to 21.
    const QRect drawn = view->mapping().toView(item->window.frame).toAlignedRect();
    return QRect(view->mapToGlobal(drawn.topLeft()), drawn.size());
}

QAccessible::State StatusIconAccessible::state() const {
    QAccessible::State state;
    const sim::StatusWindowContent* item = content();
    if (item == nullptr) {
        state.invalid = true;
        return state;
    }
    // Under the camera housing a person cannot see or click it.
    const DesktopSnapshot& snapshot = bar_.view()->snapshot();
    const Rect& frame = item->window.frame;
    // Tests the centre of the icon: a frame at 100, 0 measuring 24 by 24 is probed at 112, 12.
    // Pointers are compared, so both items must come from the same snapshot. A hidden icon stays
    // valid and is only marked as offscreen.
    state.offscreen = snapshot.itemAt(Point{frame.minX() + frame.width() / 2,
                                            frame.minY() + frame.height() / 2}) != item;
    return state;
}

void StatusIconAccessible::doAction(const QString& name) {
    // Other action names are ignored. The validity check also guarantees that the view still
    // exists.
    if (name == pressAction() && isValid()) bar_.view()->press(window_);
}

// The desktop view with its menu bar as its one child.
class DesktopViewAccessible final : public QAccessibleWidget {
public:
    explicit DesktopViewAccessible(DesktopView* view)
        : QAccessibleWidget(view, QAccessible::Client), bar_(new MenuBarAccessible(view)) {
        // Registering hands the bar to Qt's cache; `bar_` remains as a plain pointer for answering
        // questions, and the id is used to delete it.
        barID_ = QAccessible::registerAccessibleInterface(bar_);
        connection_ = QObject::connect(view, &DesktopView::refreshed, view,
                                       [bar = bar_] { bar->refreshed(); });
    }
    ~DesktopViewAccessible() override {
        // The connected lambda holds the bar's bare pointer, so the connection has to end before
        // the bar is deleted.
        QObject::disconnect(connection_);
        QAccessible::deleteAccessibleInterface(barID_);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override { return index == 0 ? bar_ : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == bar_ ? 0 : -1;
    }

private:
    MenuBarAccessible* bar_;
    QAccessible::Id barID_ = 0;
    QMetaObject::Connection connection_;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<DesktopView*>(object)) return new DesktopViewAccessible(view);
    // Null tells Qt to try its other factories for this object.
    return nullptr;
}

}  // namespace

void installDesktopAccessibility() {
    // The initialiser of a local static runs once, so repeated calls install nothing more. Call
    // this before anything asks for the view's interface, since Qt keeps the first one it makes
    // for an object.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

}  // namespace velomar::sim
