/*
 * Drives the panel's item list with mouse, key and screen-reader events and checks what its rows
 * show, say and set off. A test builds the view over a simulated desktop with makeView, finds a
 * control by its geometry or through the accessibility tree, acts on it, and then reads the model,
 * the count of dismissals or the desktop. How far events run before that reading matters: settle()
 * lets a scan finish, while sending Qt's posted events alone leaves a scan or a held move under
 * way. View, model, world and counters belong to the fixture, so a test that loops over cases has
 * to clear what the last case left.
 */
#include "PanelFixture.h"
#include "support/AccessibilityEvents.h"
#include "support/ToolTips.h"
#include "views/ItemListModel.h"
#include "views/ItemListView.h"
#include "views/MenuRow.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <chrono>

#include <algorithm>
#include <functional>

namespace velomar::test {
namespace {

using namespace std::chrono_literals;

// Clock, Notes and Wi-Fi, listed in that order.
constexpr std::string_view threeApps = R"({"applications":[
  {"pid":101,"bundleIdentifier":"com.example.clock","name":"Clock","statusItems":[{"title":"Clock"}]},
  {"pid":102,"bundleIdentifier":"com.example.wifi","name":"Wi-Fi","statusItems":[{"title":"Wi-Fi"}]},
  {"pid":103,"bundleIdentifier":"com.example.notes","name":"Notes","statusItems":[{"title":"Notes"}]}
]})";

// The helpers look the list and its rows up afresh on each call, because makeView replaces the
// view and a filter or a favourite can change which row an id has. Keep no result of theirs across
// such a change.
class ItemListTest : public PanelFixture {
protected:
    // The result of findChild is dereferenced unchecked, so this may be called only while a view
    // exists, not between view.reset() and the next makeView.
    ItemListView& list() const { return *view->findChild<ItemListView*>("itemList"); }
    // The id must be in the list as it is filtered now: an id with no row would dereference an
    // empty result.
    int rowIndex(const std::string& id) const { return *list().listModel().rowOf(id); }
    // Viewport coordinates, as QTest's mouse functions want them. The rectangle becomes a QRectF
    // first, since QRect::center() works with the last pixel: for a 30-wide control at 0 it gives
    // 14, where this gives 15.
    QPoint at(const std::string& id, RowControl control, QPointF offset = {}) const {
        return (QRectF(list().controlRect(rowIndex(id), control)).center() + offset).toPoint();
    }
    // A mouse click in the middle of a control the screen reader knows.
    void click(QAccessibleInterface* control) {
        // A failed ASSERT returns from this helper alone; the calling test goes on and fails at
        // its own later checks.
        ASSERT_NE(control, nullptr);
        // Accessible rectangles are in screen coordinates, but the click is sent to the viewport
        // and needs a point relative to it.
        const QPoint centre = list().viewport()->mapFromGlobal(control->rect().center());
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, centre);
    }
    // A key to whichever widget holds the focus.
    void key(Qt::Key which) {
        // Without a focused widget the key would go to a null pointer, so the test has to give
        // something the focus first, as focusSearchField() or setFocus() does.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), which);
    }
};

// Each way of opening an item's menu closes the panel at once and, 0.2 s later, opens
// the menu of that row's application on the desktop, not of another row's.
TEST_F(ItemListTest, EachWayOfOpeningOpensItsOwnRowsMenu) {
    // `opened` is the pid of the application whose menu must open, which tells a right row from a
    // wrong one.
    struct Case {
        const char* way;
        std::function<void()> act;
        ProcessID opened;
    };
    // The actions run after makeView, so they find the view of their own case. Rows are sorted by
    // name, not by their place in the JSON: Return takes the first row, Clock (101), and Notes
    // (103) stands above Wi-Fi (102).
    const Case cases[] = {
        {"Return in the search field", [this] { key(Qt::Key_Return); }, 101},
        {"a click on a row's names", [this] { click(rowControl("Notes", openControl)); }, 103},
        {"a click on a row's chevron", [this] { click(rowControl("Wi-Fi", chevronControl)); },
         102},
        {"Space on the focused control of a row",
         [this] {
             // Down goes from the first row to Notes, and two steps right reach a control that
             // opens its menu. The name is checked before Space, so a change in the key order
             // shows up here and not as a wrong pid later.
             list().setFocus(Qt::TabFocusReason);
             key(Qt::Key_Down);
             key(Qt::Key_Right);
             key(Qt::Key_Right);
             QAccessibleInterface* focused =
                 QAccessible::queryAccessibleInterface(&list())->focusChild();
             // These assertions leave only the lambda. Space is then not sent, and the dismissal
             // check after the action fails as well.
             ASSERT_NE(focused, nullptr);
             ASSERT_EQ(focused->text(QAccessible::Name), "Notes menüsünü aç");
             key(Qt::Key_Space);
         },
         103},
        {"a screen reader's press",
         [this] {
             // This path uses neither pointer nor focus, so it shows that the accessible action
             // opens the menu by itself.
             rowControl("Wi-Fi", openControl)
                 ->actionInterface()
                 ->doAction(QAccessibleActionInterface::pressAction());
         },
         102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        makeView(threeApps);
        view->focusSearchField();
        settle();
        c.act();
        settle();
        // Checked before the virtual clock is advanced: the panel must be gone before the delay
        // begins to count, not when the menu opens.
        EXPECT_EQ(dismissals, 1);
        // The two steps pin the delay from both sides: at 199 ms no menu may be open, and 1 ms
        // later, at 200 ms, it must be.
        world->advance(199ms);
        EXPECT_FALSE(world->desktop.openMenu().has_value()) << "opened before 0.2 s";
        world->advance(1ms);
        const std::optional<sim::OpenMenu> menu = world->desktop.openMenu();
        ASSERT_TRUE(menu.has_value());
        EXPECT_EQ(menu->pid, c.opened);
        view.reset();
        // The counter outlives the view. Left at 1, it would make the next case read 2 and fail.
        dismissals = 0;
    }
}

TEST_F(ItemListTest, RowControlsFollowMovingAndBusyStates) {
    // `pose` brings the list into a state and leaves it there; the flags say what the rows must
    // then allow. `clockMoving` concerns Clock's row alone, since one item moves while the others
    // merely wait.
    struct Case {
        const char* name;
        std::function<void()> pose;
        bool clockMoving;
        bool eyeEnabled;
        bool openEnabled;
    };
    const Case cases[] = {
        {"idle", [] {}, false, true, true},
        {"scanning", [this] { model->refresh(); }, false, false, false},
        {"moving",
         [this] {
             // Moves must be held before the toggle. Otherwise the move could be answered and the
             // row would no longer be busy when it is looked at.
             holdMoves();
             model->toggleVisibility(item(clockID));
         },
         true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeView();
        c.pose();
        // Not settle(), which would let the scan run to its end and leave the "scanning" case
        // looking idle. Qt's own events are enough to bring the rows up to date.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        for (const char* app : {"Clock", "Wi-Fi"}) {
            // In the "moving" case Clock takes the first branch, and Wi-Fi the second with a
            // disabled eye.
            const bool moving = c.clockMoving && std::string_view(app) == "Clock";
            QAccessibleInterface* eye = rowControl(app, eyeControl);
            ASSERT_NE(eye, nullptr);
            if (moving) {
                // A busy indicator: nothing to press, no "… simgesini gizle".
                EXPECT_EQ(eye->role(), QAccessible::ProgressBar);
                EXPECT_TRUE(eye->state().busy);
                EXPECT_FALSE(eye->state().checkable);
                EXPECT_EQ(eye->text(QAccessible::Name), "");
                EXPECT_EQ(eye->text(QAccessible::Description), "");
                EXPECT_TRUE(eye->actionInterface()->actionNames().isEmpty());
            } else {
                EXPECT_EQ(eye->role(), QAccessible::Button) << app;
                EXPECT_EQ(!eye->state().disabled, c.eyeEnabled) << app;
                // A disabled eye still lists its actions, so an empty list marks the busy
                // indicator and not a button that is merely unavailable.
                EXPECT_FALSE(eye->actionInterface()->actionNames().isEmpty()) << app;
            }
            EXPECT_EQ(!rowControl(app, openControl)->state().disabled, c.openEnabled) << app;
            EXPECT_EQ(!rowControl(app, chevronControl)->state().disabled, c.openEnabled) << app;
            // Favourites do not depend on a scan or a move, so the star stays enabled in all three
            // cases.
            EXPECT_FALSE(rowControl(app, starControl)->state().disabled) << app;
        }
        view.reset();
    }
}

TEST_F(ItemListTest, StarWorksWhileEverythingElseIsBusy) {
    makeView();
    model->refresh();
    // Updates the rows without finishing the scan. The assertion after it guards the test's
    // premise: once the scan had ended, the presses below would prove nothing.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(model->scanning());
    rowControl("Wi-Fi", starControl)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(model->favorites().contains(wifiID));
    // A disabled open does nothing.
    rowControl("Clock", openControl)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(dismissals, 0);
}

TEST_F(ItemListTest, ControlsSpeakTheirStateAndValue) {
    makeView(withHiddenRadio);
    // Makes Clock the favourite and leaves Wi-Fi without a star, so both names of the star can be
    // checked in one list.
    model->favorite(clockID);
    settle();
    QAccessibleInterface* eye = rowControl("Clock", eyeControl);
    EXPECT_EQ(eye->text(QAccessible::Name), "Clock simgesini gizle");
    EXPECT_EQ(eye->text(QAccessible::Value), "Görünür");
    // The value is the description too, which a screen reader on Linux does read.
    EXPECT_EQ(eye->text(QAccessible::Description), "Görünür");
    EXPECT_EQ(eye->text(QAccessible::Help), "Menü çubuğunda gizle");
    // Checked means hidden, not visible: it is false for Clock here and true for Radio below.
    EXPECT_FALSE(eye->state().checked);
    QAccessibleInterface* star = rowControl("Clock", starControl);
    EXPECT_EQ(star->text(QAccessible::Name), "Favorilerden çıkar");
    EXPECT_TRUE(star->state().checked);
    EXPECT_EQ(rowControl("Wi-Fi", starControl)->text(QAccessible::Name), "Favorilere ekle");
    EXPECT_EQ(rowControl("Wi-Fi", starControl)->text(QAccessible::Description),
              "Favorilere ekle; listenin başında göster");
    EXPECT_EQ(rowControl("Clock", openControl)->text(QAccessible::Name), "Clock menüsünü aç");
    EXPECT_EQ(rowControl("Clock", chevronControl)->text(QAccessible::Name), "Clock menüsünü aç");

    ASSERT_TRUE(model->hiddenIDs().contains(radioID));
    // Switches to the list of hidden items, where Radio's row is. The eye is fetched again
    // afterwards, because the earlier pointer belongs to Clock's row.
    press("Gizlenenler", QAccessible::RadioButton);
    eye = rowControl("Radio", eyeControl);
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->text(QAccessible::Value), "Gizli");
    EXPECT_EQ(eye->text(QAccessible::Name), "Radio simgesini göster");
    EXPECT_EQ(eye->text(QAccessible::Description), "Gizli");
    EXPECT_EQ(eye->text(QAccessible::Help), "Menü çubuğunda göster");
    EXPECT_TRUE(eye->state().checked);

    // Pressing the eye asks the model to show the item.
    holdMoves();
    // With moves held, the request is recorded and stays unanswered, so its direction can be read:
    // `hide` is false because the item was hidden.
    eye->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    // Has to stop the test when it fails, since front() on an empty list is undefined.
    ASSERT_EQ(scripted->moves().size(), 1u);
    EXPECT_EQ(scripted->moves().front().id, radioID);
    EXPECT_FALSE(scripted->moves().front().hide);
}

TEST_F(ItemListTest, ClicksAnywhereInThePaddedLabelAndOnTheChevronOpen) {
    makeView();
    const QRect label = list().controlRect(rowIndex(clockID), RowControl::open);
    // The points are computed once, which holds as long as the clicks leave the rows where they
    // are. QRect::right() is the last pixel inside: for a label 256 wide at 0 it is 255, so the
    // spacer's point lies at 251.
    const QPoint points[] = {
        label.topLeft() + QPoint(2, 2),                    // the padding
        label.topLeft() + QPoint(24, label.height() / 2),  // the icon
        QPoint(label.right() - 4, label.center().y()),     // the spacer
        at(clockID, RowControl::chevron),
    };
    // Counts along with the clicks, so a point that opens nothing, or opens twice, fails at that
    // point. After the four points it is 4.
    int expected = 0;
    for (QPoint point : points) {
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, point);
        settle();
        EXPECT_EQ(dismissals, ++expected) << point.x() << "," << point.y();
    }
    // A press that ends on another control does nothing.
    QTest::mousePress(list().viewport(), Qt::LeftButton, {}, at(clockID, RowControl::chevron));
    // Neither end of the drag may act: the count stays at 4, and the star under the release adds
    // no favourite.
    QTest::mouseRelease(list().viewport(), Qt::LeftButton, {}, at(clockID, RowControl::favorite));
    settle();
    EXPECT_EQ(dismissals, expected);
    EXPECT_TRUE(model->favorites().empty());

    // Comes last because a favourite moves to the top of the list, which would put the points
    // taken above on another row.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, at(wifiID, RowControl::favorite));
    settle();
    EXPECT_TRUE(model->favorites().contains(wifiID));
}

TEST_F(ItemListTest, HoverTintsOnlyTheRowUnderThePointer) {
    makeView();
    // Sends the event straight to the viewport, without moving the real pointer. sendEvent returns
    // after delivery, so the hovered row can be read on the next line.
    auto move = [&](QPoint point) {
        QMouseEvent event(QEvent::MouseMove, point, list().viewport()->mapToGlobal(point),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list().viewport(), &event);
    };
    move(at(wifiID, RowControl::open));
    EXPECT_EQ(list().hoveredRow(), rowIndex(wifiID));
    // The pointer is over the star this time: hovering counts for the whole row, not just for its
    // label.
    move(at(clockID, RowControl::favorite));
    EXPECT_EQ(list().hoveredRow(), rowIndex(clockID));

    // The hovered row stays hovered across a rescan that keeps it.
    model->refresh();
    settle();
    EXPECT_EQ(list().hoveredRow(), rowIndex(clockID));

    // No pointer really leaves, so the event is made by hand. Afterwards there is no hovered row
    // at all, rather than the last one.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list().viewport(), &leave);
    EXPECT_FALSE(list().hoveredRow().has_value());
}

TEST_F(ItemListTest, RescanWithTheSameIdsKeepsTheCurrentRowAndRepaintsOnlyChanges) {
    makeView();
    list().setCurrentIndex(list().model()->index(rowIndex(wifiID), 0));
    // The spies are made after the view is built and the current row set, so filling the list does
    // not count.
    QSignalSpy resets(list().model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(list().model(), &QAbstractItemModel::dataChanged);

    model->refresh();
    settle();
    EXPECT_EQ(resets.count(), 0);
    // Scanning and its end fall into one sync: nothing changed, nothing repaints.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(list().currentIndex().row(), rowIndex(wifiID));

    changes.clear();
    model->favorite(clockID);  // moves Clock first: the order stays Clock, Wi-Fi
    settle();
    // One signal whose first and last index are both Clock's row: the star changed there, and
    // Wi-Fi's row must not be painted along with it. The count is asserted because front() needs
    // an entry.
    ASSERT_EQ(changes.count(), 1);
    const QModelIndex changed = changes.front().at(0).value<QModelIndex>();
    EXPECT_EQ(changed.row(), rowIndex(clockID));
    EXPECT_EQ(changes.front().at(1).value<QModelIndex>(), changed);
    EXPECT_EQ(list().currentIndex().row(), rowIndex(wifiID));
}

TEST_F(ItemListTest, AnUpdateThatKeepsTheRowsRepaintsOnlyTheRowsItChanges) {
    // Identifiers that do not come from the titles, so that a title can change in place.
    constexpr std::string_view named = R"({"applications":[
      {"pid":101,"bundleIdentifier":"com.example.clock","name":"Clock","statusItems":[{"identifier":"clock","title":"Clock"}]},
      {"pid":102,"bundleIdentifier":"com.example.wifi","name":"Wi-Fi","statusItems":[{"identifier":"wifi","title":"Wi-Fi"}]},
      {"pid":103,"bundleIdentifier":"com.example.zoom","name":"Zoom","statusItems":[{"identifier":"zoom","title":"Zoom"}]}
    ]})";
    // An id joins the bundle identifier, the item's identifier and a number with bars. The title
    // has no part in it, so "Wi-Fi" can become "Network" without the row turning into another one.
    const std::string wifi = "com.example.wifi|wifi|0";
    const std::string zoom = "com.example.zoom|zoom|0";
    // `change` leaves the model changed but the list not yet told. `repainted` holds the ids of
    // the rows the list must then announce, in sorted order.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> repainted;
    };
    const std::vector<Case> cases = {
        {"a title, found by a rescan",
         [this] {
             // The title changes on the desktop, and the rescan runs to its end on the virtual
             // clock. The list takes it over only with Qt's events, which are sent after the spy
             // is in place.
             world->desktop.setStatusItemAttribute(102, 0, "AXTitle", Value("Network"));
             model->refresh();
             world->runUntilIdle();
         },
         {wifi}},
        {"the hidden set, as a hide succeeds while a search lists both",
         [&] {
             // A search lists shown and hidden items together, so Zoom keeps its row when it
             // becomes hidden. Wi-Fi has no "o" and drops out before the measuring starts.
             model->setQuery("o");  // Clock, Zoom
             settle();
             holdMoves();
             model->toggleVisibility(item(zoom));
             settle();
             // Its rescan starts, and is left unanswered.
             scripted->answer(std::nullopt);
         },
         {zoom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeView(named);
        QSignalSpy resets(list().model(), &QAbstractItemModel::modelReset);
        c.change();
        // Made after the change, so that the repaints of its preparation, such as the row turning
        // busy, are not counted. The resets are cleared for the same reason: the new query
        // replaces the rows.
        QSignalSpy changes(list().model(), &QAbstractItemModel::dataChanged);
        resets.clear();
        // Qt's events only: the virtual clock stands still.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(resets.count(), 0);
        std::vector<std::string> repainted;
        // A signal covers a range of rows, so it is spread out into ids: first 1 and last 2 would
        // give two entries.
        for (const QList<QVariant>& change : changes) {
            const int first = change.at(0).value<QModelIndex>().row();
            const int last = change.at(1).value<QModelIndex>().row();
            for (int row = first; row <= last; ++row) {
                repainted.push_back(list().listModel().item(row).record.id);
            }
        }
        // Sorting makes the order of the signals irrelevant. Duplicates stay, so a row announced
        // twice fails the comparison.
        std::sort(repainted.begin(), repainted.end());
        EXPECT_EQ(repainted, c.repainted);
        view.reset();
    }
}

TEST_F(ItemListTest, AMovingRowsSlotOffersNoTooltip) {
    makeView();
    holdMoves();
    // With the move held, Clock's row stays busy and the other eyes stay disabled, which gives
    // both kinds of slot at once.
    model->toggleVisibility(item(clockID));
    settle();
    auto eyeToolTip = [&](const std::string& id) {
        return toolTipAt(*list().viewport(), at(id, RowControl::visibility));
    };
    EXPECT_EQ(eyeToolTip(wifiID), "Menü çubuğunda gizle") << "another row's (disabled) eye";
    EXPECT_EQ(eyeToolTip(clockID), "") << "the moving row's spinner";
    // The tooltip is global to the application and would otherwise still be up for a later test.
    QToolTip::hideText();
}

// On a desktop that lets no other program hide its tray icons, every row's eye is
// unavailable and says why, in either language; the other controls still work. An item
// whose application keeps it out of the tray has its own reason, on its own eye.
TEST_F(ItemListTest, AnEyeThatCannotHideIsUnavailableAndSaysWhy) {
    // Without `onlyApplication` the reason holds for all rows; with it, for that application's row
    // alone.
    const struct {
        const char* what;
        std::optional<std::string> onlyApplication;
        const char* turkish;
        const char* english;
    } setups[] = {
        {"the desktop allows no hiding", std::nullopt,
         "Bu masaüstü, başka programların tepsi simgelerini gizlemesine izin vermiyor.",
         "This desktop does not let other programs hide tray icons."},
        {"one item's application keeps it out of the tray", "Clock",
         "Uygulaması bu simgeyi şimdilik pasif olarak işaretledi; tepsiler onu göstermez.",
         "Its app marks this icon as passive for now; trays leave it out."},
    };
    for (const auto& setup : setups) {
        SCOPED_TRACE(setup.what);
        // The reason is handed over in Turkish whatever language is tested. In English the rows
        // must show its translation, not this text.
        hidingUnavailable = setup.turkish;
        hidingUnavailableFor = setup.onlyApplication;
        makeView();
        const std::vector<const char*> unavailable =
            setup.onlyApplication ? std::vector<const char*>{"Clock"} : std::vector<const char*>{"Clock", "Wi-Fi"};
        for (AppLanguage language : {AppLanguage::turkish(), AppLanguage::english()}) {
            SCOPED_TRACE(std::string(language.rawValue()));
            const QString reason = QString::fromUtf8(language == AppLanguage::turkish() ? setup.turkish : setup.english);
            // The language changes under a living view, so the rows must replace a reason they
            // have already shown.
            model->setLanguage(language);
            settle();
            for (const char* application : unavailable) {
                QAccessibleInterface* eye = rowControl(application, eyeControl);
                ASSERT_NE(eye, nullptr);
                EXPECT_TRUE(eye->state().disabled);
                // Disabled and out of the focus order too. The description carries the reason, and
                // the value is empty where a working eye would say whether the item is visible.
                EXPECT_FALSE(eye->state().focusable);
                EXPECT_EQ(eye->text(QAccessible::Description), reason);
                EXPECT_EQ(eye->text(QAccessible::Value), "");
                EXPECT_FALSE(rowControl(application, openControl)->state().disabled);
                EXPECT_FALSE(rowControl(application, starControl)->state().disabled);
            }
            // When all rows are affected, the tooltip is read on Wi-Fi, so both rows get a turn
            // over the two setups. With one application affected it has to be Clock.
            const std::string firstID = setup.onlyApplication ? clockID : wifiID;
            EXPECT_EQ(toolTipAt(*list().viewport(), at(firstID, RowControl::visibility)), reason);
            QToolTip::hideText();
            if (setup.onlyApplication) {
                EXPECT_FALSE(rowControl("Wi-Fi", eyeControl)->state().disabled);
            }
        }
        // Both ways in are tried, the pointer and the accessible action. Either would start a move
        // or hide Clock if the disabled state were merely drawn.
        click(rowControl("Clock", eyeControl));
        rowControl("Clock", eyeControl)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        settle();
        EXPECT_FALSE(model->movingID().has_value());
        EXPECT_FALSE(model->isHidden(item(clockID)));
    }
}

TEST_F(ItemListTest, ANewQueryTellsAScreenReaderWhichRowsNowShow) {
    makeView(manyApps(30));
    // Starts listening after the view is built, so the rows of the unfiltered list are not among
    // the events.
    AccessibilityEvents heard;
    // Matches "App 0010" but not "App 0001", which has another zero where the query has its 1.
    model->setQuery("App 001");
    settle();
    std::vector<QString> rows;
    for (const auto& event : heard.of(QAccessible::ObjectCreated)) {
        if (event.role == QAccessible::ListItem) rows.push_back(event.name);
    }
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), "App 0010, Item 0010");
    // Only those on screen, not an interface made for every result.
    const int onScreen = list().viewport()->height() / (MenuRow::rowHeight + MenuRow::rowSpacing);
    EXPECT_LE(rows.size(), static_cast<std::size_t>(onScreen + 1));
    for (const QString& name : rows) EXPECT_TRUE(name.startsWith("App 001")) << name.toStdString();
    // The first row is highlighted again, but the screen reader stays with the field.
    EXPECT_TRUE(heard.of(QAccessible::Focus).empty());
}

TEST_F(ItemListTest, FiveThousandItemsCreateNoWidgetPerItem) {
    makeView();
    // The measure is the same panel with two rows, so the comparison holds whatever number of
    // widgets the panel itself needs.
    const auto widgetsWithTwo = view->findChildren<QWidget*>().size();
    view.reset();
    makeView(manyApps(5000));
    ASSERT_EQ(model->items().size(), 5000u);
    // Most of them do not fit the menu bar: the two lists share them.
    std::size_t rows = 0;
    // Goes through the shown items and then the hidden ones. The sum over both must be 5000, so no
    // item may be missing from the two lists together.
    for (bool hiddenOnly : {false, true}) {
        model->setHiddenOnly(hiddenOnly);
        settle();
        const int count = list().model()->rowCount();
        EXPECT_EQ(static_cast<std::size_t>(count), model->visible().size());
        rows += static_cast<std::size_t>(count);
        EXPECT_EQ(view->findChildren<QWidget*>().size(), widgetsWithTwo);
        // A screen reader still reaches the last row.
        QAccessibleInterface* accessibleList = QAccessible::queryAccessibleInterface(&list());
        // The child count follows the rows, although no widget stands behind them; the last child
        // is then asked for by its index.
        ASSERT_EQ(accessibleList->childCount(), count);
        EXPECT_TRUE(accessibleList->child(count - 1)->isValid());
    }
    EXPECT_EQ(rows, 5000u);
}

TEST_F(ItemListTest, RowControlsHaveTheirFrames) {
    // The open area gets what the three fixed controls leave: 30 + 24 + 30 = 84, so 256 of the 340
    // pixels, starting at the left edge. A change to one control's width has to change the 84 as
    // well.
    const RowButtons buttons = MenuRow::buttonRects(QRectF(0, 0, 340, 53));
    EXPECT_EQ(buttons.visibility.size(), QSizeF(30, 34));
    EXPECT_EQ(buttons.chevron.size(), QSizeF(24, 34));
    EXPECT_EQ(buttons.favorite.size(), QSizeF(30, 34));
    EXPECT_EQ(buttons.open, QRectF(0, 0, 340 - 84, MenuRow::rowHeight));
}

}  // namespace
}  // namespace velomar::test
