/*
 * Finds where an item's menu opens: under its visible row, else at the list's top left, or the
 * panel's when no list is visible.
 */
#include "program/ItemMenuPlace.h"

#include "views/ItemListModel.h"
#include "views/ItemListView.h"
#include "views/MenuRow.h"

#include <QWidget>

namespace velomar {

QPoint ItemMenuPlace::over(const QWidget& panel, const std::string& itemID) {
    const auto* list = panel.findChild<const ItemListView*>();
    if (list == nullptr || !list->isVisible()) return panel.mapToGlobal(QPoint(0, 0));
    const QRect viewport = list->viewport()->rect();
    QRect row;
    if (const std::optional<int> index = list->listModel().rowOf(itemID)) {
        // The drawn row, without the spacing below it.
        row = list->visualRect(list->model()->index(*index, 0));
        row.setHeight(MenuRow::rowHeight);
        // A row scrolled out of view becomes empty here and takes the fallback below.
        row &= viewport;
    }
    if (row.isEmpty()) row = QRect(viewport.topLeft(), QSize(viewport.width(), 0));
    // Not row.bottom(), which Qt defines as one pixel less: top 40 and height 24 give 64, not 63.
    return list->viewport()->mapToGlobal(QPoint(row.left(), row.top() + row.height()));
}

}  // namespace velomar
