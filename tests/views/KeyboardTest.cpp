#include "PanelFixture.h"
#include "views/ItemListModel.h"
#include "views/ItemListView.h"

#include <QLineEdit>
#include <QTest>

#include <functional>
#include <vector>

namespace velomar::test {
namespace {

class KeyboardTest : public PanelFixture {
protected:
    QLineEdit& field() const { return *view->findChild<QLineEdit*>("searchField"); }
    ItemListView& list() const { return *view->findChild<ItemListView*>("itemList"); }
    // Keys go to whichever widget holds the focus, as they would in the popover.
    void key(Qt::Key which) {
        QWidget* target = view->focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, which);
        settle();
    }
};

TEST_F(KeyboardTest, SearchFieldTakesTheFocusWhenShown) {
    makeView();
    view->focusSearchField();
    EXPECT_EQ(view->focusWidget(), &field());
}

TEST_F(KeyboardTest, ArrowKeysInTheFieldMoveTheListAndKeepTheFocus) {
    makeView(manyApps(30));
    view->focusSearchField();
    key(Qt::Key_Down);
    EXPECT_EQ(list().currentIndex().row(), 0);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(list().currentIndex().row(), 2);
    key(Qt::Key_Up);
    EXPECT_EQ(list().currentIndex().row(), 1);
    key(Qt::Key_PageDown);
    EXPECT_GT(list().currentIndex().row(), 3);
    EXPECT_EQ(view->focusWidget(), &field());
}

TEST_F(KeyboardTest, TabWalksTheControlsInReadingOrder) {
    makeView();
    model->setQuery("c");
    model->setError("Bir mesaj");
    settle();
    QWidget* first = view->findChild<QWidget*>("refreshButton");
    first->setFocus();
    std::vector<QString> order;
    for (QWidget* at = first; order.size() < 9; at = at->nextInFocusChain()) {
        if (at->isVisibleTo(view.get()) && at->focusPolicy() & Qt::TabFocus && at->isEnabled() &&
            view->isAncestorOf(at)) {
            order.push_back(at->objectName());
        }
        if (at->nextInFocusChain() == first) break;
    }
    const std::vector<QString> expected{
        "refreshButton", "searchField", "clearSearchButton",    "visibleSegment",
        "hiddenSegment", "itemList",    "dismissMessageButton", "settingsMenuButton"};
    EXPECT_EQ(order, expected);
}

TEST_F(KeyboardTest, ScreensShownLaterTakeTheirPlaceInTheTabOrder) {
    struct Case {
        const char* name;
        std::function<void()> show;
        std::vector<QString> expected;
    };
    const std::vector<Case> cases = {
        {"settings",
         [this] { model->setShowingSettings(true); },
         {"refreshButton", "backButton", "languagePicker", "launchAtLoginSwitch",
          "settingsMenuButton"}},
        {"permission",
         [this] {
             world->desktop.setTrusted(false);
             model->refresh();
         },
         {"refreshButton", "permissionScreen", "openAccessibilitySettingsButton",
          "checkPermissionButton", "settingsMenuButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeView();
        c.show();
        settle();
        QWidget* first = view->findChild<QWidget*>("refreshButton");
        std::vector<QString> order;
        for (QWidget* at = first;; at = at->nextInFocusChain()) {
            if (at->isVisibleTo(view.get()) && at->focusPolicy() & Qt::TabFocus &&
                at->isEnabled() && view->isAncestorOf(at)) {
                order.push_back(at->objectName());
            }
            if (at->nextInFocusChain() == first) break;
        }
        EXPECT_EQ(order, c.expected);
        view.reset();
    }
}

TEST_F(KeyboardTest, LeftRightWalkARowsControlsAndSpacePresses) {
    makeView();
    list().setFocus();
    ASSERT_EQ(list().currentIndex().row(), 0);
    const std::string firstID = list().listModel().row(0).item.record.id;
    EXPECT_EQ(list().focusedControl(), RowControl::open);
    key(Qt::Key_Right);
    EXPECT_EQ(list().focusedControl(), RowControl::visibility);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(list().focusedControl(), RowControl::favorite);
    key(Qt::Key_Right);  // stays on the last control
    EXPECT_EQ(list().focusedControl(), RowControl::favorite);
    key(Qt::Key_Space);
    EXPECT_TRUE(model->favorites().contains(firstID));

    // The favourite went first; the current row follows its item.
    EXPECT_EQ(list().listModel().row(list().currentIndex().row()).item.record.id, firstID);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(list().focusedControl(), RowControl::visibility);
    key(Qt::Key_Down);
    EXPECT_EQ(list().currentIndex().row(), 1);
    key(Qt::Key_Left);
    key(Qt::Key_Space);
    EXPECT_EQ(dismissals, 1);  // the open control opened the second row's menu
}

}  // namespace
}  // namespace velomar::test
