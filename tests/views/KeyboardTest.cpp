/*
 * Drives the panel with synthetic keys, mouse clicks and accessibility actions on a simulated
 * desktop, then checks which widget holds the focus, which row is highlighted and whose menu
 * opens. A test builds a view, acts, calls settle() so that queued work reaches the widgets, and
 * reads the list, the model or the desktop. Some cases leave settle() out, to look at the moment
 * when the model has changed and the list has not. Tables of cases run in a loop, and where a case
 * needs a fresh panel the loop resets the view at its end.
 */
#include "PanelFixture.h"
#include "support/AccessibilityEvents.h"
#include "views/ItemListModel.h"
#include "views/ItemListView.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velomar::test {
namespace {

class KeyboardTest : public PanelFixture {
protected:
    // field() and list() look the child up by object name on each call and dereference it
    // unchecked, so they need a live view. A reference kept across view.reset() would dangle.
    QLineEdit& field() const { return *view->findChild<QLineEdit*>("searchField"); }
    ItemListView& list() const { return *view->findChild<ItemListView*>("itemList"); }
    // Looks up by accessible name, which is the translated text, not the object name. Null when
    // nothing is found or when the accessible object is not a widget.
    QWidget* widget(const QString& name) const {
        QAccessibleInterface* found = get(name);
        return found ? qobject_cast<QWidget*>(found->object()) : nullptr;
    }
    // The list's pixels as painted now, and where a row is among them.
    QImage picture() const { return list().viewport()->grab().toImage(); }
    // visualRect answers in viewport coordinates, and picture() grabs the viewport, so the
    // rectangle can crop that image directly. The two agree pixel for pixel at a device pixel
    // ratio of 1.
    QRect rowRect(int row) const { return list().visualRect(list().model()->index(row, 0)); }
    // Keys go to whichever widget holds the focus, as they would in the popover.
    void key(Qt::Key which) {
        // The view's own focusWidget() is the child that last took the focus in its window, so
        // this does not depend on the window being active. A failed assertion here leaves key()
        // but not the calling test.
        QWidget* target = view->focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, which);
        settle();
    }
    // Return in the search field: the pid whose menu opens, 0.2 s after the panel closed.
    std::optional<ProcessID> openedOnReturn() {
        // Nothing settles before the key, so a caller can press Return while the list still shows
        // old rows. The key goes straight to the field, whatever holds the focus. The simulated
        // clock must be advanced, or no menu would be open yet.
        QTest::keyClick(&field(), Qt::Key_Return);
        world->advance(std::chrono::milliseconds(200));
        settle();
        const std::optional<sim::OpenMenu> menu = world->desktop.openMenu();
        return menu ? std::optional(menu->pid) : std::nullopt;
    }
    // Reads the row from the list's own model, so it tells what the list shows even when the
    // panel's model is already ahead. Empty when no row is current.
    std::string highlightedApplication() const {
        const QModelIndex current = list().currentIndex();
        return current.isValid() ? list().listModel().item(current.row()).record.application : "";
    }
};

TEST_F(KeyboardTest, SearchFieldTakesTheFocusWhenShown) {
    makeView();
    view->focusSearchField();
    EXPECT_EQ(view->focusWidget(), &field());
}

TEST_F(KeyboardTest, ArrowKeysInTheFieldMoveAVisibleHighlightAndKeepTheFocus) {
    makeView(manyApps(30));
    view->focusSearchField();
    settle();
    ASSERT_EQ(list().currentIndex().row(), 0) << "the first row is highlighted at first";
    // Declared once the first highlight has settled. The exact comparison below then allows one
    // focus event, the one for the second row.
    AccessibilityEvents heard;
    const QImage before = picture();
    key(Qt::Key_Down);
    ASSERT_EQ(list().currentIndex().row(), 1);
    const QImage after = picture();
    EXPECT_NE(before.copy(rowRect(0)), after.copy(rowRect(0))) << "the first row loses it";
    EXPECT_NE(before.copy(rowRect(1)), after.copy(rowRect(1))) << "the second row shows it";
    // The third row must stay the same: a scroll or a change to the whole list would also make the
    // two rows above differ, and this tells the cases apart.
    EXPECT_EQ(before.copy(rowRect(2)), after.copy(rowRect(2)));
    // A screen reader is told of the row the highlight moved to.
    EXPECT_EQ(heard.namesOf(QAccessible::Focus), std::vector<std::string>{"App 0001, Item 0001"});

    key(Qt::Key_Down);
    key(Qt::Key_Up);
    EXPECT_EQ(list().currentIndex().row(), 1);
    // How far a page goes depends on the height of the list, so the check gives a lower bound:
    // from row 1, more than two rows down.
    key(Qt::Key_PageDown);
    EXPECT_GT(list().currentIndex().row(), 3);
    EXPECT_EQ(view->focusWidget(), &field());
}

TEST_F(KeyboardTest, ReturnOpensTheHighlightedRow) {
    struct Case {
        const char* what;
        std::vector<Qt::Key> keys;
        const char* typed;  // after the keys
        // Added to 10000 this gives the expected pid. With 30 apps numbered from 0000, the query
        // "App 001" keeps 0010 to 0019, so its first row is 10 and the pid 10010, although two
        // Downs had chosen row 2.
        int opened;         // App number
    };
    const Case cases[] = {
        {"no key: the first row", {}, "", 0},
        {"one Down: the second row", {Qt::Key_Down}, "", 1},
        {"down, down, up", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, "", 1},
        {"a new query: its first row", {Qt::Key_Down, Qt::Key_Down}, "App 001", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeView(manyApps(30));
        view->focusSearchField();
        settle();
        for (Qt::Key k : c.keys) key(k);
        // An empty string sends no key, so the first three cases go from the arrows straight to
        // Return.
        QTest::keyClicks(&field(), c.typed);
        // The list catches up with the query before Return here;
        // ReturnRightAfterTypingOpensTheFirstRowOfTheNewQuery covers Return without this step.
        settle();
        QTest::keyClick(&field(), Qt::Key_Return);
        world->advance(std::chrono::milliseconds(200));  // the menu opens after the panel closed
        settle();
        const std::optional<sim::OpenMenu> menu = world->desktop.openMenu();
        ASSERT_TRUE(menu.has_value());
        EXPECT_EQ(menu->pid, 10000 + c.opened);
        view.reset();
    }
}

// Until an arrow key moves it, the highlight is on the first row, whichever item a
// reorder puts there; once the keys chose an item, the highlight follows that item.
TEST_F(KeyboardTest, TheHighlightStaysOnTheFirstRowUntilTheKeysMoveIt) {
    struct Case {
        const char* what;
        std::vector<Qt::Key> keys;
        std::function<void()> reorder;
        const char* highlighted;  // after the reorder, where Return opens; null: not shown yet
        ProcessID opened;
    };
    // `caughtUp`: the list has shown the new order before Return.
    const auto star = [this](const char* application, bool caughtUp = true) {
        // Returns the step instead of running it, because the row exists only once the loop has
        // made the view. The parameters are captured by copy, as they are gone by the time the
        // step runs.
        return [this, application, caughtUp] {
            QAccessibleInterface* control = rowControl(application, starControl);
            ASSERT_NE(control, nullptr);
            control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            if (caughtUp) settle();
        };
    };
    // "Alarm" sorts before every "App".
    const auto arrives = [this] {
        world->addApp(
            R"({"pid":20000,"bundleIdentifier":"com.example.alarm","name":"Alarm","statusItems":[{"title":"Alarm"}]})");
        // The new app is on the desktop only; the model learns of it through this rescan.
        model->refresh();
        settle();
    };
    // Starring App 0002 gives the order 0002, 0000, 0001, 0003, 0004. With no key the highlight
    // stays on row 0, so Return opens 10002. After one Down it was on App 0001, which it follows
    // from row 1 to row 2, so Return opens 10001. Down and Up end on row 0 as well, but App 0000
    // now counts as chosen and is followed to row 1.
    const Case cases[] = {
        {"no key, the third row starred", {}, star("App 0002"), "App 0002", 10002},
        {"no key, an item arrives on a rescan", {}, arrives, "Alarm", 20000},
        {"no key, Return before the list shows the star",
         {},
         star("App 0002", false),
         nullptr,
         10002},
        {"Down, the third row starred", {Qt::Key_Down}, star("App 0002"), "App 0001", 10001},
        {"Down, Return before the list shows the star",
         {Qt::Key_Down},
         star("App 0002", false),
         nullptr,
         10001},
        {"Down, an item arrives on a rescan", {Qt::Key_Down}, arrives, "App 0001", 10001},
        {"Down and Up: the first item chosen",
         {Qt::Key_Down, Qt::Key_Up},
         star("App 0002"),
         "App 0000",
         10000},
        {"Down, then the chosen item quits",
         {Qt::Key_Down},
         [this] {
             // With App 0001 gone there is no chosen item left to follow, so the highlight goes
             // back to the first row.
             world->desktop.quit(10001);
             model->refresh();
             settle();
         },
         "App 0000",
         10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeView(manyApps(5));
        view->focusSearchField();
        settle();
        for (Qt::Key k : c.keys) key(k);
        c.reorder();
        // No settle() belongs here: it would let the list show the star and turn the early Return
        // cases into the settled ones.
        if (c.highlighted != nullptr) {
            EXPECT_EQ(highlightedApplication(), c.highlighted);
            // The current index alone does not prove that the list marks the row as highlighted,
            // so both are checked.
            EXPECT_TRUE(list().showsHighlight(list().currentIndex().row()));
        }
        EXPECT_EQ(openedOnReturn(), c.opened);
        view.reset();
    }
}

// The search field tells the model at once and the list catches up on a later turn:
// Return in between opens the first row of the new query, not a row of the old list.
TEST_F(KeyboardTest, ReturnRightAfterTypingOpensTheFirstRowOfTheNewQuery) {
    struct Case {
        const char* what;
        std::vector<Qt::Key> keys;
        const char* typed;
        // The pid whose menu opens. 0 stands for no menu, which cannot be mistaken for an app, as
        // their pids start at 10000.
        ProcessID opened;
    };
    // In the third case two Downs choose App 0002 and "App 000" keeps all five apps, yet Return
    // opens 10000: a new query gives up the row the keys chose, even when it is still listed.
    const Case cases[] = {
        {"no key", {}, "App 0003", 10003},
        {"the keys chose a row the new query drops", {Qt::Key_Down}, "App 0003", 10003},
        {"the keys chose a row the new query keeps",
         {Qt::Key_Down, Qt::Key_Down},
         "App 000",
         10000},
        {"a query that lists nothing", {}, "zzz", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeView(manyApps(5));
        view->focusSearchField();
        settle();
        for (Qt::Key k : c.keys) key(k);
        // Taken before typing. If the count moved while the keys were sent, the list would already
        // be up to date and Return would no longer be tested in between, so the case stops there.
        const int syncs = view->syncCount();
        QTest::keyClicks(&field(), c.typed);
        ASSERT_EQ(model->query(), c.typed);
        ASSERT_EQ(view->syncCount(), syncs) << "the list has not caught up yet";
        const std::optional<ProcessID> opened = openedOnReturn();
        if (c.opened == 0) {
            EXPECT_EQ(opened, std::nullopt);
            // With nothing to open, Return must also leave the panel up.
            EXPECT_EQ(dismissals, 0);
        } else {
            EXPECT_EQ(opened, c.opened);
        }
        view.reset();
        // The counter is not part of the view. It is zeroed so that the check for 0 in the last
        // case does not see the panels the earlier cases closed.
        dismissals = 0;
    }
}

TEST_F(KeyboardTest, EachOpeningStartsFromTheFirstRow) {
    makeView(manyApps(30));
    view->focusSearchField();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    ASSERT_EQ(list().currentIndex().row(), 2);
    // No settle() follows, so the highlight must be back on the first row when the call returns.
    view->focusSearchField();  // as the popover does when it opens
    EXPECT_EQ(list().currentIndex().row(), 0);
}

TEST_F(KeyboardTest, MouseClicksLeaveTheKeyboardInTheSearchField) {
    struct Case {
        const char* what;
        // Target and point are looked up when the case runs, because the clear and dismiss buttons
        // need the query and the message that the loop sets first.
        std::function<QWidget*()> target;
        std::function<QPoint()> point;  // in the target; its centre when absent
    };
    // One view serves all the cases in this order, so the click on the visible segment undoes the
    // one on the hidden segment before it.
    const Case cases[] = {
        {"refresh", [&] { return widget("Listeyi yenile"); }, {}},
        {"clear search", [&] { return widget("Aramayı temizle"); }, {}},
        {"hidden segment", [&] { return widget("Gizlenenler"); }, {}},
        {"visible segment", [&] { return widget("Görünenler"); }, {}},
        {"dismiss message", [&] { return widget("Mesajı kapat"); }, {}},
        {"a lower row's star", [&] { return list().viewport(); },
         [&] { return list().controlRect(3, RowControl::favorite).center(); }},
        {"a lower row's eye", [&] { return list().viewport(); },
         [&] { return list().controlRect(4, RowControl::visibility).center(); }},
    };
    makeView(manyApps(8));
    view->focusSearchField();
    holdMoves();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, since the case before may have cleared the query or dismissed
        // the message.
        model->setQuery("App");
        model->setError("Bir mesaj");
        settle();
        ASSERT_EQ(view->focusWidget(), &field());
        QWidget* target = c.target();
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {},
                          c.point ? c.point() : target->rect().center());
        settle();
        EXPECT_EQ(view->focusWidget(), &field());
        EXPECT_FALSE(target->hasFocus()) << "no focus ring on what was clicked";
        EXPECT_FALSE(list().hasFocus());
        // Typing goes on in the field.
        model->setQuery("");
        settle();
        // The keys go to the widget that holds the focus, so they would miss the field if the
        // click had moved it. The field was emptied first, because "ap" typed after "App" would
        // give "Appap".
        QTest::keyClicks(view->focusWidget(), "ap");
        settle();
        EXPECT_EQ(model->query(), "ap");
    }
}

TEST_F(KeyboardTest, AControlReachedByTabShowsItsRing) {
    makeView();
    view->focusSearchField();
    auto* refresh = view->findChild<QWidget*>("refreshButton");
    // Grabbed while the search field has the focus, as the comparison needs the button without its
    // ring.
    const QImage plain = refresh->grab().toImage();
    QTest::keyClick(&field(), Qt::Key_Backtab);
    ASSERT_TRUE(refresh->hasFocus());
    EXPECT_NE(refresh->grab().toImage(), plain);
}

TEST_F(KeyboardTest, TabWalksTheControlsInReadingOrder) {
    makeView();
    // The query brings up the clear button and the message its dismiss button; without them both
    // names would be missing from the walk.
    model->setQuery("c");
    model->setError("Bir mesaj");
    settle();
    QWidget* first = view->findChild<QWidget*>("refreshButton");
    first->setFocus();
    std::vector<QString> order;
    // The focus chain is a ring, so the walk ends when it comes back to the first widget. The
    // limit of nine is one more than the eight expected names, so a surplus control still shows up
    // as a difference.
    for (QWidget* at = first; order.size() < 9; at = at->nextInFocusChain()) {
        // The chain also holds widgets that Tab passes over, such as hidden, disabled or
        // click-only ones. These conditions leave the ones Tab would stop at inside the view.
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
    // Qt puts a newly created child at the end of the focus chain, so a screen created after the
    // footer would come after settingsMenuButton unless it is moved. Both cases expect its
    // controls before that button.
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
    // The row is remembered by its id, because starring it may change its row number.
    const std::string firstID = list().listModel().row(0).item.record.id;
    EXPECT_EQ(list().focusedControl(), RowControl::open);
    key(Qt::Key_Right);
    EXPECT_EQ(list().focusedControl(), RowControl::visibility);
    // Two steps lead from the eye to the star, as one more control lies between them. The two
    // Lefts further down go back the same way.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(list().focusedControl(), RowControl::favorite);
    key(Qt::Key_Right);  // stays on the last control
    EXPECT_EQ(list().focusedControl(), RowControl::favorite);
    // Space presses the focused control, here the star, and not the row as a whole.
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

TEST_F(KeyboardTest, LeftRightTellAScreenReaderWhichControlHasTheFocus) {
    makeView();
    list().setFocus(Qt::TabFocusReason);
    // Declared after the list took the focus, so the three expected names match the three keys.
    // The last repeats the first because Left goes back to the control that the first Right
    // reached.
    AccessibilityEvents heard;
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Left);
    EXPECT_EQ(heard.namesOf(QAccessible::Focus),
              (std::vector<std::string>{"Clock simgesini gizle", "Clock menüsünü aç",
                                        "Clock simgesini gizle"}));
}

}  // namespace
}  // namespace velomar::test
