#include "views/ItemListView.h"

#include "views/ItemIconCache.h"
#include "views/ItemListAccessibility.h"
#include "views/ItemListModel.h"
#include "views/MenuRow.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimerEvent>

namespace velomar {

ItemListView::ItemListView(ItemListModel& model, ItemIconCache& itemIcons, QWidget* parent)
    : QListView(parent), model_(model), itemIcons_(itemIcons), delegate_(new MenuRow(*this)) {
    setModel(&model_);
    setItemDelegate(delegate_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    // A click on a row acts on it and leaves the keyboard in the search field.
    setFocusPolicy(Qt::TabFocus);
    setTabKeyNavigation(false);
    verticalScrollBar()->setSingleStep(MenuRow::rowHeight / 2);

    connect(&model_, &QAbstractItemModel::modelReset, this, &ItemListView::restoreCurrent);
    connect(&model_, &QAbstractItemModel::modelReset, this, &ItemListView::followMoving);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &ItemListView::followMoving);
    connect(&itemIcons_, &ItemIconCache::changed, viewport(), qOverload<>(&QWidget::update));
}

std::optional<int> ItemListView::hoveredRow() const {
    if (!hoveredID_) return std::nullopt;
    return model_.rowOf(*hoveredID_);
}

void ItemListView::setFocusedControl(RowControl control) {
    if (control == focusedControl_) return;
    focusedControl_ = control;
    if (!currentIndex().isValid()) return;
    updateRow(currentIndex().row());
    if (hasFocus()) ItemListAccessibility::focusMoved(*this, currentIndex().row(), control);
}

void ItemListView::setHighlightShown(bool shown) {
    if (shown == highlightShown_) return;
    highlightShown_ = shown;
    if (currentIndex().isValid()) updateRow(currentIndex().row());
}

bool ItemListView::showsHighlight(int row) const {
    return (highlightShown_ || hasFocus()) && currentIndex().row() == row;
}

void ItemListView::highlightFirstRow() {
    keysMovedHighlight_ = false;
    if (model_.size() == 0) return;
    selectionModel()->setCurrentIndex(model_.index(0), QItemSelectionModel::NoUpdate);
    scrollToTop();
}

std::optional<std::string> ItemListView::chosenItem() const {
    return keysMovedHighlight_ ? currentID_ : std::nullopt;
}

QRect ItemListView::controlRect(int row, RowControl control) const {
    return MenuRow::buttonRects(visualRect(model_.index(row))).operator[](control).toRect();
}

void ItemListView::press(int row, RowControl control) {
    if (row < 0 || row >= model_.size() || !MenuRow::enabled(model_, row, control)) return;
    // The action may change the model, and with it the list: the row's item stays alive.
    const std::shared_ptr<const ItemTable> items = model_.items();
    emit controlPressed(model_.row(row), control);
}

void ItemListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            if (!current.isValid()) break;
            const int step = event->key() == Qt::Key_Right ? 1 : -1;
            int at = static_cast<int>(focusedControl_);
            // Skips what cannot be pressed now (the eye of a moving row, and so on).
            for (int next = at + step; next >= 0 && next < 4; next += step) {
                if (MenuRow::enabled(model_, current.row(), rowControls[next])) {
                    at = next;
                    break;
                }
            }
            setFocusedControl(rowControls[at]);
            event->accept();
            return;
        }
        case Qt::Key_Space:
            if (current.isValid()) press(current.row(), focusedControl_);
            event->accept();
            return;
        default:
            break;
    }
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    // The keys moved the highlight (also when the search field handed them over).
    if (currentIndex() != before && currentIndex().isValid()) {
        keysMovedHighlight_ = true;
        ItemListAccessibility::rowHighlighted(*this, currentIndex().row());
    }
}

bool ItemListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::HoverMove:
        case QEvent::HoverEnter: {
            const QPoint position = event->type() == QEvent::MouseMove
                                        ? static_cast<QMouseEvent*>(event)->position().toPoint()
                                        : static_cast<QHoverEvent*>(event)->position().toPoint();
            const QModelIndex index = indexAt(position);
            const bool onRow =
                index.isValid() && position.y() < visualRect(index).top() + MenuRow::rowHeight;
            setHovered(onRow ? std::optional(model_.item(index.row()).record.id) : std::nullopt);
            break;
        }
        case QEvent::Leave:
        case QEvent::HoverLeave:
            setHovered(std::nullopt);
            break;
        default:
            break;
    }
    return QListView::viewportEvent(event);
}

void ItemListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    // The keyboard enters at the highlighted row, on its first control.
    if (const QModelIndex current = currentIndex(); current.isValid()) {
        focusedControl_ = MenuRow::enabled(model_, current.row(), RowControl::open)
                              ? RowControl::open
                              : RowControl::favorite;
        updateRow(current.row());
    }
}

void ItemListView::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    if (currentIndex().isValid()) updateRow(currentIndex().row());
}

void ItemListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // QListView's own would give the screen reader's focus to every new current row, also
    // the first row of each new query while the user types in the search field; only a
    // row the keys moved to is announced (keyPressEvent), new rows as new children.
    QAbstractItemView::currentChanged(current, previous);
    currentID_ =
        current.isValid() ? std::optional(model_.item(current.row()).record.id) : std::nullopt;
    if (previous.isValid()) updateRow(previous.row());
    if (current.isValid()) {
        // The focused control carries over where it can still be pressed.
        if (!MenuRow::enabled(model_, current.row(), focusedControl_)) {
            focusedControl_ = MenuRow::enabled(model_, current.row(), RowControl::open)
                                  ? RowControl::open
                                  : RowControl::favorite;
        }
        updateRow(current.row());
    }
}

void ItemListView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != spinnerTimer_.timerId()) return QListView::timerEvent(event);
    if (const std::optional<int> row = model_.movingRow()) {
        viewport()->update(controlRect(*row, RowControl::visibility));
        return;
    }
    spinnerTimer_.stop();
}

void ItemListView::setHovered(std::optional<std::string> id) {
    if (id == hoveredID_) return;
    const std::optional<int> before = hoveredRow();
    hoveredID_ = std::move(id);
    updateRow(before);
    updateRow(hoveredRow());
}

void ItemListView::updateRow(std::optional<int> row) {
    if (row && *row < model_.size()) viewport()->update(visualRect(model_.index(*row)));
}

// A reset clears the current index without a signal, so currentID_ still names it. The
// item the keys chose keeps the highlight wherever the reset put it; otherwise, or when
// that item left the list, the first row takes it (a star, a rescan or a new item may
// have put another item there).
void ItemListView::restoreCurrent() {
    const std::optional<std::string> chosen = chosenItem();
    const std::optional<int> row = chosen ? model_.rowOf(*chosen) : std::nullopt;
    if (row) {
        selectionModel()->setCurrentIndex(model_.index(*row), QItemSelectionModel::NoUpdate);
    } else {
        highlightFirstRow();
    }
    if (QAccessible::isActive()) {
        // Which rows are on screen is known only once they are laid out.
        executeDelayedItemsLayout();
        ItemListAccessibility::rowsReplaced(*this);
    }
}

void ItemListView::followMoving() {
    if (model_.movingRow()) {
        if (!spinnerTimer_.isActive()) spinnerTimer_.start(50, this);
        return;
    }
    spinnerTimer_.stop();
}

}  // namespace velomar
