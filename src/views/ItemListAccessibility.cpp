/*
 * Builds the QAccessibleInterface tree of a painted list, with the list at the top, its rows below
 * it and four buttons in each row. The list makes a row when it is first asked for, a row makes
 * its buttons in its constructor, and each deletes what it made by registered id. Rows and buttons
 * store no row number or text: each query goes from the item's id through the model to the row of
 * now. The functions at the end turn changes in the view into events, and reach rows through the
 * list, which creates those still missing.
 */
#include "views/ItemListAccessibility.h"

#include "platform/qt/LeafAccessible.h"
#include "views/ItemListModel.h"
#include "views/ItemListView.h"
#include "views/MenuRow.h"
#include "views/WidgetText.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <array>

namespace velomar {
namespace {

// Rows and buttons are not QObjects; they find their row by identity each time, so a
// reset that keeps an item keeps its interfaces valid.
class RowAccessible;

// One control of a row. The reference to the row stays good because the row registers its buttons
// itself and deletes them in its destructor, so no button is left when the row goes.
class ButtonAccessible final : public LeafAccessible {
public:
    ButtonAccessible(RowAccessible& row, RowControl control) : row_(row), control_(control) {}

    bool isValid() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    RowAccessible& row_;
    RowControl control_;
};

class RowAccessible final : public QAccessibleInterface {
public:
    // A control's enum value is its index in buttons_, so the values must lie in 0 to 3. child()
    // and ListAccessible::focusChild() count on the same mapping. Registering hands the button to
    // Qt's accessibility cache, and the id kept here is the handle to it.
    RowAccessible(ItemListView* view, std::string id) : view_(view), id_(std::move(id)) {
        for (RowControl control : rowControls) {
            auto* button = new ButtonAccessible(*this, control);
            buttons_[static_cast<std::size_t>(control)] =
                QAccessible::registerAccessibleInterface(button);
        }
    }
    ~RowAccessible() override {
        // The cache owns the buttons, so they are released by id. A plain delete would leave the
        // cache with an entry for a dead object.
        for (QAccessible::Id button : buttons_) QAccessible::deleteAccessibleInterface(button);
    }

    ItemListView* view() const { return view_; }
    // Looks the identity up afresh on each call. The result is empty when the view is gone or the
    // model no longer lists the item, and the other methods treat both cases alike, as an invalid
    // row.
    std::optional<int> row() const {
        if (!view_) return std::nullopt;
        return view_->listModel().rowOf(id_);
    }
    std::optional<RowValues> values() const {
        const std::optional<int> at = row();
        if (!at) return std::nullopt;
        return view_->listModel().row(*at);
    }

    bool isValid() const override { return row().has_value(); }
    // A row is painted and has no QObject behind it, so Qt tells it apart by its registered id.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= 4) return nullptr;
        return QAccessible::accessibleInterface(buttons_[static_cast<std::size_t>(index)]);
    }
    int childCount() const override { return 4; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int index = 0; index < 4; ++index) {
            if (QAccessible::accessibleInterface(buttons_[static_cast<std::size_t>(index)]) ==
                child)
                return index;
        }
        return -1;
    }
    // The point is in screen coordinates, as are the rectangles the buttons return. A point
    // between the buttons gives null, which means that the row itself is hit.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int index = 0; index < 4; ++index) {
            QAccessibleInterface* button = child(index);
            if (button->rect().contains(x, y)) return button;
        }
        return nullptr;
    }
    // Only the name has a text. Application "Editor" with title "Sync" reads "Editor, Sync".
    QString text(QAccessible::Text t) const override {
        const std::optional<RowValues> values = this->values();
        if (!values || t != QAccessible::Name) return {};
        return q(values->item.record.application) + QStringLiteral(", ") +
               q(values->item.record.title);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const std::optional<int> at = row();
        if (!at) return {};
        // visualRect() is in viewport coordinates and spans the whole item. The height is set to
        // that of the menu row, with the top edge kept, before the corner is mapped to the screen.
        QRect area = view_->visualRect(view_->listModel().index(*at));
        area.setHeight(MenuRow::rowHeight);
        return QRect(view_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        const std::optional<int> at = row();
        if (!at) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        // The highlighted row is the one Return opens, also while the keyboard stays in
        // the search field.
        state.selected = view_->showsHighlight(*at);
        // Focus follows the highlight, not hasFocus(), to agree with the Focus event that
        // rowHighlighted() sends for the row.
        state.focused = state.selected;
        state.active = state.focused;
        // Both rectangles are in viewport coordinates. A row that is only partly scrolled into
        // view still counts as on screen.
        const QRect visible = view_->viewport()->rect();
        state.offscreen = !visible.intersects(view_->visualRect(view_->listModel().index(*at)));
        return state;
    }

private:
    // Turns null by itself when the view is destroyed, which row() checks before it touches the
    // model.
    QPointer<ItemListView> view_;
    std::string id_;
    std::array<QAccessible::Id, 4> buttons_{};
};

bool ButtonAccessible::isValid() const { return row_.isValid(); }

QAccessibleInterface* ButtonAccessible::parent() const { return const_cast<RowAccessible*>(&row_); }

QString ButtonAccessible::text(QAccessible::Text t) const {
    const std::optional<RowValues> values = row_.values();
    if (!values) return {};
    const AppLanguage language = row_.view()->listModel().language();
    switch (t) {
        case QAccessible::Name:
            return MenuRow::accessibleName(*values, control_, language);
        case QAccessible::Description: {
            // A button's value does not reach a screen reader on Linux; its description does.
            const QString value = MenuRow::value(*values, control_, language);
            // A control without a value is described by its tooltip, so that the description is
            // not left blank where there is something to say.
            return value.isEmpty() ? MenuRow::toolTip(*values, control_, language) : value;
        }
        case QAccessible::Help:
            return MenuRow::toolTip(*values, control_, language);
        case QAccessible::Value:
            return MenuRow::value(*values, control_, language);
        default:
            return {};
    }
}

QRect ButtonAccessible::rect() const {
    const std::optional<int> at = row_.row();
    if (!at) return {};
    ItemListView* view = row_.view();
    const QRect area = view->controlRect(*at, control_);
    return QRect(view->viewport()->mapToGlobal(area.topLeft()), area.size());
}

// The role changes with the row's state. state() and actionNames() test the same condition, so a
// progress bar is also busy and offers no action.
QAccessible::Role ButtonAccessible::role() const {
    const std::optional<RowValues> values = row_.values();
    return values && MenuRow::showsProgress(*values, control_) ? QAccessible::ProgressBar
                                                               : QAccessible::Button;
}

QAccessible::State ButtonAccessible::state() const {
    QAccessible::State state;
    const std::optional<int> at = row_.row();
    if (!at) {
        state.invalid = true;
        return state;
    }
    ItemListView* view = row_.view();
    const RowValues values = view->listModel().row(*at);
    // Returns before the other flags are set: a busy control reports no focus, no checked state
    // and no disabled state.
    if (MenuRow::showsProgress(values, control_)) {
        state.busy = true;
        return state;
    }
    state.disabled = !MenuRow::enabled(view->listModel(), *at, control_);
    state.focusable = !state.disabled;
    // The view must have the keyboard, with this row current and this control focused.
    // focusChild() goes by the same three facts, so the two name the same button.
    state.focused =
        view->hasFocus() && view->currentIndex().row() == *at && view->focusedControl() == control_;
    if (control_ == RowControl::visibility) {
        state.checkable = true;
        // Checked means hidden: hiding the item turns the eye's checked state on.
        state.checked = values.hidden;
    } else if (control_ == RowControl::favorite) {
        state.checkable = true;
        state.checked = values.favorite;
    }
    return state;
}

QStringList ButtonAccessible::actionNames() const {
    const std::optional<RowValues> values = row_.values();
    if (!values || MenuRow::showsProgress(*values, control_)) return {};
    return {pressAction()};
}

// The row is looked up at the moment of the press, since rows may have moved after the screen
// reader found the button. If the item has left the list, nothing happens.
void ButtonAccessible::doAction(const QString& name) {
    if (name != pressAction()) return;
    if (const std::optional<int> at = row_.row()) row_.view()->press(*at, control_);
}

// The list as a screen reader sees it: one list item per row of the model, created when
// first asked for and kept per identity until the identity leaves the list.
class ListAccessible final : public QAccessibleWidget {
public:
    // The model rebuilds its index before it ends a reset, so dropVanished() already looks ids up
    // among the new rows. Updates without a reset keep the same identities and leave nothing to
    // drop.
    explicit ListAccessible(ItemListView* view) : QAccessibleWidget(view, QAccessible::List) {
        QObject::connect(&view->listModel(), &QAbstractItemModel::modelReset, view,
                         [this] { dropVanished(); });
    }
    ~ListAccessible() override {
        for (QAccessible::Id row : rows_) QAccessible::deleteAccessibleInterface(row);
    }

    ItemListView* view() const { return static_cast<ItemListView*>(object()); }

    int childCount() const override { return view()->listModel().size(); }
    // Interfaces are cached by item id, not by index: an item that moves from row 2 to row 5 keeps
    // the same interface. The cache is filled from this const method, hence the mutable hash.
    QAccessibleInterface* child(int index) const override {
        ItemListModel& model = view()->listModel();
        if (index < 0 || index >= model.size()) return nullptr;
        const std::string& id = model.item(index).record.id;
        const QString key = q(id);
        auto found = rows_.constFind(key);
        if (found != rows_.constEnd()) return QAccessible::accessibleInterface(*found);
        auto* row = new RowAccessible(view(), id);
        rows_.insert(key, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    // The role check guards the cast: buttons report Button or ProgressBar, so they are turned
    // away here. A row whose item has left the list gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || child->role() != QAccessible::ListItem) return -1;
        const auto* row = static_cast<const RowAccessible*>(child);
        return row->row().value_or(-1);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(local);
        return index.isValid() ? child(index.row()) : nullptr;
    }
    // Skips the row and returns the focused button inside it. The result is null while the
    // keyboard is elsewhere, even if a row is highlighted.
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        if (!view()->hasFocus() || !current.isValid()) return nullptr;
        return child(current.row())->child(static_cast<int>(view()->focusedControl()));
    }

private:
    void dropVanished() {
        ItemListModel& model = view()->listModel();
        for (auto entry = rows_.begin(); entry != rows_.end();) {
            if (model.rowOf(entry.key().toStdString())) {
                ++entry;
            } else {
                // Deleting a row's interface also deletes its four buttons, through its
                // destructor. erase() returns the next entry, so the loop must not advance again.
                QAccessible::deleteAccessibleInterface(entry.value());
                entry = rows_.erase(entry);
            }
        }
    }

    mutable QHash<QString, QAccessible::Id> rows_;
};

QAccessibleInterface* rowInterface(ItemListView& view, int row) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    return list ? list->child(row) : nullptr;
}

// Accepts null so that callers can pass on the result of a lookup unchecked, as for a row out of
// range.
void notify(QAccessibleInterface* element, QAccessible::Event type) {
    if (element == nullptr) return;
    QAccessibleEvent event(element, type);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

namespace ItemListAccessibility {

QAccessibleInterface* create(ItemListView* view) { return new ListAccessible(view); }

void focusMoved(ItemListView& view, int row, RowControl control) {
    // Leaves early when no assistive client is active, since the lookup below would create and
    // register interfaces nobody reads.
    if (!QAccessible::isActive()) return;
    if (QAccessibleInterface* found = rowInterface(view, row)) {
        notify(found->child(static_cast<int>(control)), QAccessible::Focus);
    }
}

void rowHighlighted(ItemListView& view, int row) {
    if (!QAccessible::isActive()) return;
    notify(rowInterface(view, row), QAccessible::Focus);
}

// Every new row on screen is announced as a child of the list; the rows further down
// are reached by walking the list, without an interface made for each of thousands.
void rowsReplaced(ItemListView& view) {
    if (!QAccessible::isActive() || view.listModel().size() == 0) return;
    const QRect area = view.viewport()->rect();
    const QModelIndex first = view.indexAt(area.topLeft());
    if (!first.isValid()) return;
    // Rows run from top to bottom, so the first one outside the viewport ends the loop. With rows
    // 40 to 48 of 2000 in view, nine events are sent.
    for (int row = first.row(); row < view.listModel().size(); ++row) {
        if (!area.intersects(view.visualRect(view.listModel().index(row)))) break;
        notify(rowInterface(view, row), QAccessible::ObjectCreated);
    }
}

}  // namespace ItemListAccessibility

}  // namespace velomar
