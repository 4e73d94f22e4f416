#pragma once

#include "views/RowValues.h"

#include <QBasicTimer>
#include <QListView>

#include <optional>
#include <string>
#include <utility>

namespace velomar {

class ItemIconCache;
class ItemListModel;
class MenuRow;

// The item list: one painting delegate over the list model, uniform row sizes, hover
// through mouse tracking. The keyboard moves between rows with Up/Down and between a
// row's controls with Left/Right; Space presses the focused control. The current and
// hovered rows are kept by identity across a reset.
//
// The current row is the highlighted one: there is one whenever the list has rows,
// drawn highlighted while the list or the search field that steers it has the keyboard.
// Until the keys move it, it is the first row, whatever item a reset puts there; once
// they moved it, it follows the item they chose.
//
// The rows draw the items' pictures from `itemIcons`, and repaint when it says they may
// have changed.
class ItemListView : public QListView {
    Q_OBJECT
public:
    // `itemIcons` must outlive the view.
    ItemListView(ItemListModel& model, ItemIconCache& itemIcons, QWidget* parent = nullptr);

    ItemListModel& listModel() const { return model_; }
    ItemIconCache& itemIcons() const { return itemIcons_; }
    MenuRow& rowDelegate() const { return *delegate_; }

    std::optional<int> hoveredRow() const;
    RowControl focusedControl() const { return focusedControl_; }
    void setFocusedControl(RowControl control);

    using PressedControl = std::pair<std::string, RowControl>;
    const std::optional<PressedControl>& pressedControl() const { return pressed_; }
    void setPressedControl(std::optional<PressedControl> pressed) { pressed_ = std::move(pressed); }

    // Presses a row's control as a click would; a disabled control does nothing.
    void press(int row, RowControl control);

    // Whether the current row is drawn highlighted while the list itself lacks the
    // keyboard: the search field sets it while it steers the list.
    void setHighlightShown(bool shown);
    bool showsHighlight(int row) const;
    // Puts the highlight back on the first row, which it keeps until the keys move it.
    void highlightFirstRow();
    // The item the keys moved the highlight to; none while it stays on the first row.
    std::optional<std::string> chosenItem() const;

    // Where a row's control is, in viewport coordinates.
    QRect controlRect(int row, RowControl control) const;

signals:
    void controlPressed(const RowValues& row, RowControl control);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void setHovered(std::optional<std::string> id);
    void updateRow(std::optional<int> row);
    void restoreCurrent();
    void followMoving();

    ItemListModel& model_;
    ItemIconCache& itemIcons_;
    MenuRow* delegate_;
    RowControl focusedControl_ = RowControl::open;
    std::optional<std::string> hoveredID_;
    std::optional<std::string> currentID_;
    // The keys moved the highlight: it follows currentID_ across a reset.
    bool keysMovedHighlight_ = false;
    std::optional<PressedControl> pressed_;
    bool highlightShown_ = false;
    // Turns the spinner of a moving row.
    QBasicTimer spinnerTimer_;
};

}  // namespace velomar
