/*
 * Checks that the panel's screens, texts, search, banner, list switcher and gear menu follow the
 * model and the simulated desktop. A test changes one of them or presses a control by its
 * accessible name, calls settle() so that the scheduled sync reaches the widgets, and compares
 * what is visible. A change on the desktop reaches the model through model->refresh(). Expected
 * texts are Turkish unless the test sets another language, and pressing by name depends on them
 * too.
 */
#include "PanelFixture.h"

#include "macos/services/Accessibility.h"
#include "views/StatusDot.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace velomar::test {
namespace {

class MenuViewTest : public PanelFixture {};

TEST_F(MenuViewTest, MiddleRegionFollowsSettingsAndTrust) {
    struct Case {
        bool showingSettings;
        bool trusted;
        const char* screen;
    };
    // Settings win over missing trust: the first two cases differ in trust and expect the same
    // screen. One view runs through all four, so a screen left over from the case before would be
    // noticed.
    const Case cases[] = {
        {true, true, "settingsScreen"},
        {true, false, "settingsScreen"},
        {false, false, "permissionScreen"},
        {false, true, "itemListScreen"},
    };
    makeView();
    for (const Case& c : cases) {
        world->desktop.setTrusted(c.trusted);
        model->refresh();
        model->setShowingSettings(c.showingSettings);
        settle();
        for (const char* screen : {"settingsScreen", "permissionScreen", "itemListScreen"}) {
            // Each of the three screens is compared with the expected one, so exactly one may be
            // visible. The string_view makes this a comparison of text; two const char pointers
            // would compare addresses.
            EXPECT_EQ(visible(screen), std::string_view(screen) == c.screen)
                << screen << " settings=" << c.showingSettings << " trusted=" << c.trusted;
        }
    }
}

TEST_F(MenuViewTest, EmptyListWhileScanningAndAfter) {
    makeView("{}", false);
    model->refresh();  // queued on the work queue, not yet run
    // Delivers the queued events without settle(), which would run the scan to its end and leave
    // no scanning state to look at.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(model->scanning());
    EXPECT_EQ(textOf("emptyTitle"), "Menü öğeleri aranıyor…");
    EXPECT_EQ(textOf("emptyExplanation"), "Diğer listeye geçin veya listeyi yenileyin.");
    // The header swaps its refresh button for the progress indicator.
    EXPECT_TRUE(visible("scanProgress"));
    EXPECT_FALSE(shown("Listeyi yenile"));

    settle();
    ASSERT_FALSE(model->scanning());
    EXPECT_EQ(textOf("emptyTitle"), "Gösterilecek öğe yok");
    EXPECT_FALSE(visible("scanProgress"));
    EXPECT_TRUE(shown("Listeyi yenile"));
    // With no items the list itself is hidden, not shown without rows.
    EXPECT_FALSE(visible("itemList"));
}

TEST_F(MenuViewTest, RowsReplaceTheEmptyState) {
    makeView();
    EXPECT_TRUE(visible("itemList"));
    EXPECT_FALSE(visible("emptyState"));
    EXPECT_NE(row("Clock"), nullptr);
    EXPECT_NE(row("Wi-Fi"), nullptr);
}

TEST_F(MenuViewTest, RefreshButtonRescans) {
    makeView();
    // No settle() follows: the checks rely on press() returning with the rescan finished. The size
    // stays 2 because a rescan replaces the items and does not add to them.
    press("Listeyi yenile");
    EXPECT_FALSE(model->scanning());
    EXPECT_EQ(model->items().size(), 2u);
}

TEST_F(MenuViewTest, FooterCountsAllItemsWhileTheListIsFiltered) {
    makeView();
    // The query fits one of the two items, and the hidden list below would have none, yet the
    // footer says 2 both times: it counts the model's items, not the rows.
    model->setQuery("clock");
    settle();
    EXPECT_EQ(textOf("footerStatus"), "2 menü öğesi");
    model->setHiddenOnly(true);
    settle();
    EXPECT_EQ(textOf("footerStatus"), "2 menü öğesi");
    EXPECT_EQ(view->findChild<StatusDot*>("statusDot")->role(), ColourRole::teal);

    // Without trust the footer drops the count and the dot turns orange, even while the settings
    // cover the permission screen.
    world->desktop.setTrusted(false);
    model->refresh();
    model->setShowingSettings(true);
    settle();
    EXPECT_EQ(textOf("footerStatus"), "İzin bekleniyor");
    EXPECT_EQ(view->findChild<StatusDot*>("statusDot")->role(), ColourRole::orange);
}

TEST_F(MenuViewTest, ReturnOpensTheFirstRowOnlyWhenThereIsOne) {
    makeView();
    QLineEdit* field = view->findChild<QLineEdit*>("searchField");
    // No item fits this query, so there is no first row. Return must then neither close the panel
    // nor record an action.
    QTest::keyClicks(field, "zzz");
    settle();
    EXPECT_EQ(model->query(), "zzz");
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(dismissals, 0);
    EXPECT_EQ(model->lastAction(), "none");

    model->setQuery("");
    settle();
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    // Checks that the panel closed and which action was recorded, not the opened menu, so the
    // simulated clock need not be advanced.
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(model->lastAction(), "open-menu");
}

TEST_F(MenuViewTest, QueryOfOnlySpacesShowsClearButNoHint) {
    makeView();
    // The clear button goes by the text as typed, three characters here, while the hint needs
    // something other than spaces.
    model->setQuery("   ");
    settle();
    EXPECT_TRUE(shown("Aramayı temizle"));
    EXPECT_FALSE(visible("searchHint"));
    // The empty list's explanation takes the query as typed.
    model->setHiddenOnly(true);
    settle();
    // The explanation belongs to the empty state. The hidden list has no items here, which takes
    // the item list off the screen and lets the text be checked.
    ASSERT_FALSE(visible("itemList"));
    EXPECT_EQ(textOf("emptyExplanation"), "Başka bir uygulama adıyla aramayı deneyin.");
    model->setQuery("");
    settle();
    EXPECT_EQ(textOf("emptyExplanation"), "Diğer listeye geçin veya listeyi yenileyin.");

    // Spaces around a word do not count against it: "clock" remains, so the hint shows.
    model->setQuery(" clock ");
    settle();
    EXPECT_EQ(textOf("searchHint"), "Görünenler ve gizlenenlerde aranıyor");
}

TEST_F(MenuViewTest, ClearingTheSearch) {
    makeView();
    auto* field = qobject_cast<QLineEdit*>(get("Uygulama veya menü ara")->object());
    ASSERT_NE(field, nullptr);
    view->focusSearchField();
    QTest::keyClicks(field, "wi");
    settle();
    ASSERT_TRUE(shown("Aramayı temizle"));
    ASSERT_TRUE(visible("searchHint"));

    // Clicked with the mouse, the button leaves the keyboard where it was.
    auto* clear = qobject_cast<QWidget*>(get("Aramayı temizle")->object());
    QTest::mouseClick(clear, Qt::LeftButton);
    settle();
    // The application's focus widget is null unless one of its windows is active, so this asks for
    // more than the view's own focusWidget() does.
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(model->query(), "");
    // The model and the field each hold the text, so both must be empty; a field left at "wi"
    // would show a query that no longer applies.
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(shown("Aramayı temizle"));
    EXPECT_FALSE(visible("searchHint"));
}

TEST_F(MenuViewTest, DismissedBannerShowsTheNextMessage) {
    makeView();
    model->setError("Simge taşınamadı.");
    settle();
    EXPECT_EQ(textOf("bannerMessage"), "Simge taşınamadı.");
    press("Mesajı kapat");
    // Dismissing must clear the error in the model. If it merely hid the banner, a later sync
    // could bring the old message back.
    EXPECT_FALSE(model->error().has_value());
    EXPECT_FALSE(visible("messageBanner"));

    // A dismissal holds for one message: the next error shows the banner again.
    model->setError("İkinci mesaj");
    settle();
    EXPECT_EQ(textOf("bannerMessage"), "İkinci mesaj");
}

TEST_F(MenuViewTest, ListSwitcherSetsHiddenOnlyByClickAndByAScreenReadersToggle) {
    // The empty string stands for an ordinary press, the other entry for the toggle action of the
    // accessibility interface. Both must lead to the same state.
    for (const QString& action : {QString(), QAccessibleActionInterface::toggleAction()}) {
        SCOPED_TRACE(action.isEmpty() ? "click" : "toggle action");
        makeView(withHiddenRadio);
        auto choose = [&](const QString& segment) {
            if (action.isEmpty()) return press(segment, QAccessible::RadioButton);
            QAccessibleInterface* found = get(segment, QAccessible::RadioButton);
            ASSERT_NE(found, nullptr);
            // The action has to be offered by name, since a screen reader finds it in this list. A
            // failed assertion leaves the lambda, and the checks after the call still run.
            ASSERT_TRUE(found->actionInterface()->actionNames().contains(action));
            found->actionInterface()->doAction(action);
            settle();
        };
        // A segment that is not found counts as not checked.
        auto checked = [&](const QString& segment) {
            QAccessibleInterface* found = find(segment, QAccessible::RadioButton);
            return found != nullptr && found->state().checked;
        };
        choose("Gizlenenler");
        EXPECT_TRUE(model->hiddenOnly());
        EXPECT_TRUE(checked("Gizlenenler"));
        EXPECT_FALSE(checked("Görünenler"));
        // Radio is the hidden item of this setup and Clock a visible one, so the rows prove that
        // the list changed along with the flag.
        EXPECT_NE(row("Radio"), nullptr) << "the list shows the hidden items";
        EXPECT_EQ(row("Clock"), nullptr);
        choose("Görünenler");
        EXPECT_FALSE(model->hiddenOnly());
        EXPECT_FALSE(checked("Gizlenenler"));
        EXPECT_NE(row("Clock"), nullptr);
        view.reset();
    }
}

// A screen reader performs an element's first action as its default: on a segment that
// switches the list, as a button's press does. It can focus an element only through a
// SetFocus the element offers: each segment offers it and takes the focus, whichever one
// is checked or had the keyboard before, as Tab reaches each of them.
TEST_F(MenuViewTest, SegmentsSwitchByTheirDefaultActionAndEachTakesTheFocus) {
    makeView(withHiddenRadio);
    view->focusSearchField();
    settle();
    // An empty action stands for the default one, the first in the offered list, which must be the
    // press action. A named action must be offered, but may stand anywhere in the list.
    const auto perform = [this](const char* segment, const QString& action) {
        QAccessibleInterface* found = get(segment, QAccessible::RadioButton);
        ASSERT_NE(found, nullptr);
        QAccessibleActionInterface* actions = found->actionInterface();
        const QStringList offered = actions->actionNames();
        ASSERT_FALSE(offered.isEmpty());
        if (action.isEmpty()) {
            EXPECT_EQ(offered.first().toStdString(),
                      QAccessibleActionInterface::pressAction().toStdString());
            actions->doAction(offered.first());
        } else {
            ASSERT_TRUE(offered.contains(action)) << offered.join(", ").toStdString();
            actions->doAction(action);
        }
        settle();
    };
    const QString setFocus = QAccessibleActionInterface::setFocusAction();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool hiddenOnly;
        const char* focused;
    };
    const auto tab = [this] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
    };
    // The steps build on each other, so their order matters. The first switches the list and
    // leaves the focus in the field. With no query the clear button is hidden, so Tab goes from
    // the field straight to the segments. SetFocus then moves the focus and leaves hiddenOnly as
    // it was, until the default action on the visible segment turns it off.
    const Step steps[] = {
        {"default action on the unchecked segment", [&] { perform("Gizlenenler", {}); }, true,
         "searchField"},
        {"Tab to the unchecked segment", tab, true, "visibleSegment"},
        {"Tab on to the checked one", tab, true, "hiddenSegment"},
        {"SetFocus on the unchecked segment", [&] { perform("Görünenler", setFocus); }, true,
         "visibleSegment"},
        {"default action on the focused segment", [&] { perform("Görünenler", {}); }, false,
         "visibleSegment"},
        {"SetFocus on the unchecked segment", [&] { perform("Gizlenenler", setFocus); }, false,
         "hiddenSegment"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(model->hiddenOnly(), step.hiddenOnly);
        // Stops here when nothing has the focus, as the next line dereferences the widget.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), step.focused);
    }
}

TEST_F(MenuViewTest, LanguageRedrawsEveryTextButTheTitle) {
    makeView();
    // The change must reach an open panel: fixed labels, the footer's count, accessible names, the
    // rows' controls and the view's locale. The title reads the same in both languages.
    model->setLanguage(AppLanguage::english());
    settle();
    EXPECT_EQ(textOf("subtitle"), "Your menu bar, in one list.");
    EXPECT_EQ(textOf("title"), "Velomar");
    EXPECT_EQ(textOf("footerStatus"), "2 menu items");
    EXPECT_TRUE(shown("Refresh list"));
    EXPECT_TRUE(shown("Settings"));
    EXPECT_EQ(view->locale().name(), "en_US");
    EXPECT_NE(rowControl("Clock", 0), nullptr);
    EXPECT_EQ(rowControl("Clock", 0)->text(QAccessible::Name), "Open Clock menu");
}

// The gear menu's "Erişilebilirlik ayarları" opens the Accessibility settings once; its
// other entries open nothing.
TEST_F(MenuViewTest, GearMenuOpensTheAccessibilitySettingsOnce) {
    makeView();
    auto* gear = qobject_cast<QToolButton*>(get("Ayarlar")->object());
    ASSERT_NE(gear, nullptr);
    // Finds an entry by its shown text. The return type is spelled out because the lambda returns
    // both a QAction pointer and nullptr, which would not deduce to one type.
    auto entry = [&](const QString& text) -> QAction* {
        for (QAction* action : gear->menu()->actions()) {
            if (action->text() == text) return action;
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    };
    QAction* settings = entry("Ayarlar…");
    QAction* accessibility = entry("Erişilebilirlik ayarları");
    // Both entries must exist before either is triggered, as a null one would be dereferenced
    // below.
    ASSERT_TRUE(settings && accessibility);
    settings->trigger();
    settle();
    EXPECT_TRUE(world->desktop.openedURLs().empty());
    model->setShowingSettings(false);
    accessibility->trigger();
    settle();
    // ElementsAre asks for exactly one element, so opening the settings twice would fail as well.
    EXPECT_THAT(world->desktop.openedURLs(),
                ::testing::ElementsAre(std::string(accessibilityPrivacySettingsURL)));
}

TEST_F(MenuViewTest, SeveralChangesOfOneTurnSyncOnce) {
    makeView();
    const int before = view->syncCount();
    model->setQuery("c");
    model->setHiddenOnly(true);
    model->setError("x");
    settle();
    // Three setters in one turn add one sync: the first change schedules it and the others join
    // it.
    EXPECT_EQ(view->syncCount(), before + 1);

    // Showing the panel brings it up to date at once, and the scheduled sync is not repeated.
    model->setHiddenOnly(false);
    view->focusSearchField();
    // Checked before settle(), so the sync must have run inside focusSearchField(). Had the one
    // scheduled by setHiddenOnly() stayed pending, the count after settle() would be before + 3.
    EXPECT_EQ(view->syncCount(), before + 2);
    settle();
    EXPECT_EQ(view->syncCount(), before + 2);
}

TEST_F(MenuViewTest, GearMenuOpensSettingsAndQuits) {
    makeView();
    int quits = 0;
    // The handler just counts, so the test can go on after Quit. It refers to a local while the
    // view belongs to the fixture, so it must not be called once the test body has ended.
    view->setQuitHandler([&] { ++quits; });
    auto* settingsAction = view->findChild<QAction*>("settingsAction");
    auto* quitAction = view->findChild<QAction*>("quitAction");
    ASSERT_NE(settingsAction, nullptr);
    EXPECT_EQ(settingsAction->text(), "Ayarlar…");
    EXPECT_EQ(view->findChild<QAction*>("accessibilitySettingsAction")->text(),
              "Erişilebilirlik ayarları");
    EXPECT_EQ(quitAction->text(), "Velomar’dan çık");
    settingsAction->trigger();
    settle();
    EXPECT_TRUE(model->showingSettings());
    EXPECT_TRUE(visible("settingsScreen"));
    quitAction->trigger();
    EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace velomar::test
