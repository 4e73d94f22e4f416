#pragma once

#include <QWidget>

#include <string>

class QLineEdit;
class QStackedWidget;

namespace velomar {

class ItemIconCache;
class ItemListModel;
class ItemListView;
class MenuModel;
class RoleLabel;
class SegmentedControl;
class SymbolButton;
class SymbolLabel;

// The item-list screen: search row, list switcher, search hint, the list or its empty
// state, the message banner and the usage hint. Clicks turn into calls on the model;
// sync() shows the model's state. The rows draw the items' pictures from `itemIcons`.
class ItemListScreen : public QWidget {
    Q_OBJECT
public:
    // `model` and `itemIcons` must outlive the screen.
    ItemListScreen(MenuModel& model, ItemIconCache& itemIcons, QWidget* parent = nullptr);

    void sync();
    // Puts the highlight (the row Return opens) back on the first row.
    void highlightFirstRow();

    QLineEdit& searchField() const { return *searchField_; }
    ItemListView& list() const { return *list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openHighlightedRow();
    void syncList();

    MenuModel& model_;
    QLineEdit* searchField_;
    SymbolButton* clearButton_;
    SegmentedControl* switcher_;
    RoleLabel* searchHint_;
    QStackedWidget* listArea_;
    ItemListModel* listModel_;
    ItemListView* list_;
    QWidget* emptyState_;
    SymbolLabel* emptySymbol_;
    RoleLabel* emptyTitle_;
    RoleLabel* emptyExplanation_;
    QWidget* banner_;
    RoleLabel* bannerText_;
    SymbolButton* bannerClose_;
    RoleLabel* usageHint_;
    // The query the list was last built for.
    std::string shownQuery_;
};

}  // namespace velomar
