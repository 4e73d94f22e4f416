/*
 * Runs the whole application delegate over a simulated desktop on virtual time and checks launch
 * order, opening and closing of the panel, the permission poll, the texts and the end of the
 * delegate's life. Each test launches first, then acts as the user or the system would and reads
 * the fake popover, the fake application and the shared log. The poll is seen only indirectly:
 * pollRuns() flips the desktop's trust, advances a second and looks whether the model noticed, so
 * each call also moves time on by two seconds.
 */
#include "AppFixture.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace velomar::test {
namespace {

using ::testing::ElementsAre;

using AppDelegateTest = AppFixture;

TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrderWithTheirValues) {
    // By the time the status item is made, the process is an accessory, the model
    // exists (it has written its permission report) and all five hooks are in place.
    statusBar.beforeCreate = [&] {
        // This callback runs inside launch(), so it must be set beforehand. The model may not
        // exist yet at this point; that is logged instead of dereferenced, and the comparison
        // below then shows what was missing.
        MenuModel* model = delegate->model();
        log.push_back(model != nullptr ? "model" : "no model");
        if (std::filesystem::exists(storageFile("Velomar-permission.json"))) {
            log.push_back("permission report");
        }
        if (model != nullptr && model->languageChanged && model->dismiss &&
            model->visibilityChangeStarting && model->visibilityChangeFinished &&
            menuBar.hiddenSection().onLayoutInvalidated) {
            log.push_back("hooks");
        }
    };
    launch();

    // ElementsAre demands exactly these entries in this order. The three logged by the callback
    // must stand between the activation policy and the creation of the status item, which proves
    // that the earlier steps were finished by then.
    EXPECT_THAT(log,
                ElementsAre("activation policy 1", "model", "permission report", "hooks",
                            "create status item -2", "button image velomar:mark 20x20 template",
                            "button label Velomar — menü öğeleri",
                            "button tool tip Menü çubuğunuz, tek listede.", "button action",
                            "popover size 380x540", "popover behavior 1", "popover delegate",
                            "popover content"));
    EXPECT_EQ(application.policy, ActivationPolicy::accessory);
    EXPECT_EQ(popover->delegate, delegate.get());
    EXPECT_EQ(popover->content, delegate->model());

    const auto own = world.desktop.ownStatusWindows();
    // Asserted, not just expected, because front() on an empty list would be undefined.
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own.front().frame.width(), own.front().frame.height()) << "a square item";
    EXPECT_EQ(button().toolTip(), "Menü çubuğunuz, tek listede.");
    EXPECT_EQ(button().accessibilityLabel(), "Velomar — menü öğeleri");

    // No scan before the panel is first opened.
    EXPECT_TRUE(model().items().empty());
    EXPECT_FALSE(model().scanning());
    EXPECT_FALSE(popover->shown);
}

struct ShowOptionCase {
    // Also becomes the suffix of the test's name, so it must be unique among the cases and made of
    // letters and digits.
    const char* name;
    std::vector<std::string> arguments;
    bool opens;
};

class ShowOptionTest : public AppFixture, public ::testing::WithParamInterface<ShowOptionCase> {};

// Activation is compared as a count, so an extra activation at launch fails the test as well as a
// missing one.
TEST_P(ShowOptionTest, OnlyTheExactOptionAnywhereOpensThePanelAtLaunch) {
    launch(GetParam().arguments);
    EXPECT_EQ(popover->shown, GetParam().opens);
    EXPECT_EQ(application.activations, GetParam().opens ? 1 : 0);
}

// The refused cases differ from the option by one trait each: an added letter, no dashes, upper
// case, an attached value. They rule out prefix and case-blind matching. ShowFirst has the option
// in the program name's place, so the first argument is looked at too.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ShowOptionTest,
    ::testing::Values(ShowOptionCase{"Show", {"Velomar", "--show"}, true},
                      ShowOptionCase{
                          "ShowAmongOthers", {"Velomar", "-psn_0_1", "--show", "x"}, true},
                      ShowOptionCase{"ShowFirst", {"--show"}, true},
                      ShowOptionCase{"None", {"Velomar"}, false},
                      ShowOptionCase{"Longer", {"Velomar", "--shows"}, false},
                      ShowOptionCase{"NoDashes", {"Velomar", "show"}, false},
                      ShowOptionCase{"UpperCase", {"Velomar", "--SHOW"}, false},
                      ShowOptionCase{"WithValue", {"Velomar", "--show=yes"}, false}),
    [](const ::testing::TestParamInfo<ShowOptionCase>& info) { return info.param.name; });

TEST_F(AppDelegateTest, ClickingTheIconOpensWithRefreshPollAndActivationThenCloses) {
    launch();
    // Checked before the first click, so that the poll seen afterwards must have been started by
    // the opening.
    EXPECT_FALSE(pollRuns());

    clickStatusItem();
    ASSERT_TRUE(popover->shown);
    EXPECT_EQ(popover->anchor, &button());
    EXPECT_EQ(popover->edge, RectEdge::minY);
    EXPECT_EQ(application.activations, 1);
    // The two icons of the fixture's scenario, Clock and Wi-Fi.
    EXPECT_EQ(model().items().size(), 2u) << "opening scans";
    EXPECT_TRUE(pollRuns());

    clickStatusItem();
    EXPECT_FALSE(popover->shown);
    EXPECT_EQ(application.activations, 1) << "closing does not activate";
    EXPECT_FALSE(pollRuns()) << "closing stops the poll";

    // Open again: a fresh scan sees a newly launched application.
    world.addApp(R"({"pid":103,"name":"Notes","statusItems":[{"title":"Notes"}]})");
    // Notes was added while the panel was closed, so a count of 3 instead of 2 shows that the list
    // was not simply kept from the first opening.
    clickStatusItem();
    EXPECT_TRUE(popover->shown);
    EXPECT_EQ(model().items().size(), 3u);
    EXPECT_EQ(application.activations, 2);
}

TEST_F(AppDelegateTest, EveryWayOfClosingStopsThePoll) {
    // The option opens the panel during launch, so no click is needed before the first way of
    // closing.
    launch({"Velomar", "--show"});
    model().dismiss();  // the model closes the panel before opening an item's menu
    EXPECT_FALSE(popover->shown);
    EXPECT_FALSE(pollRuns());

    // Opens the panel again; without this the second way of closing would be tried on a panel
    // already closed.
    clickStatusItem();
    popover->performClose();  // a click outside the transient popover
    EXPECT_FALSE(pollRuns());
}

TEST_F(AppDelegateTest, OpeningAnItemClosesThePanelUnlessTheMenuOpensOverIt) {
    launch({"Velomar", "--show"});
    // The same dismiss() is called twice in this test, and only this flag differs: set, the panel
    // and its poll stay; cleared, both end.
    popover->holdsMenus = true;
    model().dismiss();  // the model's first step in opening an item's menu
    EXPECT_TRUE(popover->shown) << "the menu is a popup of the panel";
    EXPECT_TRUE(pollRuns());

    popover->holdsMenus = false;
    model().dismiss();
    EXPECT_FALSE(popover->shown) << "the panel would cover the menu";
    EXPECT_FALSE(pollRuns());
}

TEST_F(AppDelegateTest, ThePollNeverRunsWithoutAShownPanel) {
    launch();
    // Set before the click, so the delegate asks for the panel but it does not appear. The poll
    // and the activation must depend on the panel really being shown, not on the request.
    popover->refusesToShow = true;
    clickStatusItem();
    ASSERT_FALSE(popover->shown);
    EXPECT_FALSE(pollRuns());
    EXPECT_EQ(application.activations, 0);

    // Nor after a move, when the panel that was open does not come back.
    popover->refusesToShow = false;
    clickStatusItem();
    ASSERT_TRUE(popover->shown);
    // Switched on while the panel is open, so it takes effect only when the panel is to be shown
    // again after the move.
    popover->refusesToShow = true;
    const MenuBarItem* clock = item("Clock");
    // item() returns null when no row has the title, and the pointer is dereferenced next.
    ASSERT_NE(clock, nullptr);
    model().toggleVisibility(*clock);
    // Steps virtual time until no item is moving. The cap of 10,000 steps is ten simulated
    // seconds, so a move that does not end cannot hang the test.
    for (int step = 0; step < 10'000 && model().movingID(); ++step) world.advance(1ms);
    // Leaves room for work that follows the move, such as an attempt to show the panel again,
    // before the state is checked.
    world.advance(1s);
    EXPECT_FALSE(popover->shown);
    EXPECT_FALSE(pollRuns());
}

TEST_F(AppDelegateTest, ReopenOpensAClosedPanelAndLeavesAnOpenOneAlone) {
    launch();
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    EXPECT_TRUE(popover->shown);
    EXPECT_EQ(popover->shows, 1);
    EXPECT_EQ(application.activations, 1);

    // The second call meets an open panel: it still answers true, but neither the number of shows
    // nor that of activations may grow.
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(true));
    EXPECT_TRUE(popover->shown);
    EXPECT_EQ(popover->shows, 1);
    EXPECT_EQ(application.activations, 1);
}

TEST_F(AppDelegateTest, ALanguageChangeRenewsOnlyTheToolTip) {
    launch();
    model().setLanguage(AppLanguage::english());
    EXPECT_EQ(button().toolTip(), "Your menu bar, in one list.");
    // The label keeps the Turkish text from the launch, while the tool tip above follows the new
    // language.
    EXPECT_EQ(button().accessibilityLabel(), "Velomar — menü öğeleri");

    // Switching back shows that the tool tip is renewed on each change and not just on the first.
    model().setLanguage(AppLanguage::turkish());
    EXPECT_EQ(button().toolTip(), "Menü çubuğunuz, tek listede.");
}

TEST_F(AppDelegateTest, BecomingActiveRescansAndReadsTheLoginStateOnlyWhileShown) {
    launch();
    // The login state is changed on the desktop only after the launch, so the model still holds
    // the old value and a read can be told from no read.
    sim::LoginSetup login;
    login.status = login_item_status::enabled;
    world.desktop.setLogin(login);

    delegate->applicationDidBecomeActive();
    world.runUntilIdle();
    EXPECT_TRUE(model().items().empty()) << "closed: nothing happens";
    EXPECT_EQ(model().loginState(), LoginState::disabled);

    // Opens the panel, and the scan it starts runs to its end before Notes is added. The third
    // item must therefore come from a later scan.
    delegate->applicationShouldHandleReopen(false);
    world.runUntilIdle();
    world.addApp(R"({"pid":103,"name":"Notes","statusItems":[{"title":"Notes"}]})");
    delegate->applicationDidBecomeActive();
    world.runUntilIdle();
    EXPECT_EQ(model().items().size(), 3u);
    EXPECT_EQ(model().loginState(), LoginState::enabled);
}

class EnglishLaunchTest : public AppFixture {
protected:
    // English stands before Turkish in the preferred languages, so the launch must take the first
    // one. This scenario replaces the fixture's own and lists no applications.
    EnglishLaunchTest() : AppFixture(R"({"self":{"preferredLanguages":["en-GB","tr-TR"]}})") {}
};

// The status item is given its texts once, in the language of the launch.
TEST_F(EnglishLaunchTest, TheStatusItemSpeaksEnglishFromTheFirstMoment) {
    launch();
    // Takes just the two kinds of text entries from the log, in order. As the match below is
    // exact, a text first set in another language and then corrected would fail, although the
    // button's final state would look right.
    std::vector<std::string> texts;
    for (const std::string& entry : log) {
        if (entry.starts_with("button label") || entry.starts_with("button tool tip")) {
            texts.push_back(entry);
        }
    }
    EXPECT_THAT(texts, ElementsAre("button label Velomar — menu items",
                                   "button tool tip Your menu bar, in one list."));
    EXPECT_EQ(button().accessibilityLabel(), "Velomar — menu items");
    EXPECT_EQ(button().toolTip(), "Your menu bar, in one list.");
}

class NoButtonTest : public AppFixture {
protected:
    // The scenario asks the simulated desktop to fail when it comes to the status item's button.
    NoButtonTest() : AppFixture(R"({"faults":{"statusItemButton":true}})") {}
};

TEST_F(NoButtonTest, TheTextsAndToggleAreSkipped) {
    launch({"Velomar", "--show"});
    // The item itself must exist, so what follows is due to the button alone. The fixture's
    // button() dereferences its pointer unchecked and so cannot be used in this test.
    ASSERT_NE(delegate->statusItem(), nullptr);
    EXPECT_THAT(log, ::testing::Not(::testing::Contains("button action")));
    EXPECT_FALSE(popover->shown);
    // Launch with the option has already failed to open the panel; calling toggle() directly shows
    // that the second route to it ends the same way.
    delegate->toggle();
    EXPECT_FALSE(popover->shown);
    EXPECT_EQ(application.activations, 0);
    EXPECT_NE(popover->content, nullptr) << "the popover is still configured";
}

TEST_F(AppDelegateTest, LentClosuresDoNothingOnceTheDelegateIsGone) {
    launch();
    // The handlers are copied because model() goes through the delegate, which reset() destroys
    // below. The copies can then be called as a late caller would call them.
    MenuModel::LanguageChangedHandler languageChanged = model().languageChanged;
    MenuModel::DismissHandler dismiss = model().dismiss;
    MenuModel::VisibilityChangeStarting visibilityChangeStarting = model().visibilityChangeStarting;
    MenuModel::VisibilityChangeFinished visibilityChangeFinished = model().visibilityChangeFinished;
    // This hook hangs on menuBar, a member of the fixture that outlives the delegate.
    std::function<void()> layoutInvalidated = menuBar.hiddenSection().onLayoutInvalidated;
    delegate.reset();
    EXPECT_TRUE(world.desktop.ownStatusWindows().empty()) << "the status item went with it";

    // These four return nothing that is checked; the test passes here if calling them without a
    // delegate does no harm.
    languageChanged();
    dismiss();
    layoutInvalidated();
    visibilityChangeFinished();
    std::vector<std::optional<std::string>> answers;
    // This one has to answer its caller, so with the delegate gone it gives a text saying that the
    // application is not ready.
    answers.push_back(visibilityChangeStarting());
    EXPECT_THAT(answers, ElementsAre(std::optional<std::string>("Velomar hazır değil.")));
    // Lets any work the closures may have posted run while the fixture is still there to meet it.
    world.advance(1s);
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace velomar::test
