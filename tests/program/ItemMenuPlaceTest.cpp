// Where an item's menu opens over the panel that holds it (on Wayland): below the item's
// own row, as a screen reader sees that row on screen.
#include "program/ItemMenuPlace.h"
#include "views/ItemListView.h"
#include "views/PanelFixture.h"

#include <gtest/gtest.h>

namespace velomar::test {
namespace {

using ItemMenuPlaceTest = PanelFixture;

TEST_F(ItemMenuPlaceTest, BelowTheItemsRowFromItsLeftEdgeElseAtTheListOrThePanel) {
    makeView();
    settle();
    const auto* list = view->findChild<ItemListView*>("itemList");
    ASSERT_NE(list, nullptr);
    for (const auto& [application, id] :
         {std::pair{"Clock", clockID}, std::pair{"Wi-Fi", wifiID}}) {
        QAccessibleInterface* shownRow = row(application);
        ASSERT_NE(shownRow, nullptr) << application;
        const QRect rect = shownRow->rect();
        EXPECT_EQ(ItemMenuPlace::over(*view, id), QPoint(rect.left(), rect.bottom() + 1))
            << application;
    }
    EXPECT_EQ(ItemMenuPlace::over(*view, "no|such item|0"),
              list->viewport()->mapToGlobal(QPoint(0, 0)))
        << "an item with no row: the top of the list";

    model->setShowingSettings(true);
    settle();
    ASSERT_FALSE(list->isVisible());
    EXPECT_EQ(ItemMenuPlace::over(*view, clockID), view->mapToGlobal(QPoint(0, 0)))
        << "no list shown: the panel's corner";
}

}  // namespace
}  // namespace velomar::test
