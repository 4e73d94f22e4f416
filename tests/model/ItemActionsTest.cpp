/*
 * Drives the menu model's user actions (opening, hiding and showing, favourites, filtering)
 * against a simulated desktop and checks the presses, moves, messages and lists that result. Moves
 * go to a scripted menu bar: a test holds them, lets the model ask, then supplies the answer
 * itself. Presses and rescans run on virtual time, so a test sees the state between two steps
 * until it advances the clock or runs the world until idle. That gap matters most after a move's
 * answer, when the icon has stopped moving but the outcome still waits for a rescan.
 */
#include "ModelFixture.h"

#include "macos/discovery/AccessibilityService.h"
#include "platform/SeededRandom.h"
#include "settings/IdentitySetFile.h"

#include <chrono>
#include <functional>

namespace velomar::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// The clock's press fails; the Wi-Fi item's succeeds.
constexpr std::string_view failingClock = R"({"applications":[
  {"pid":101,"bundleIdentifier":"com.example.clock","name":"Clock",
   "statusItems":[{"title":"Clock","actions":[{"name":"AXPress","result":-25200}]}]},
  {"pid":102,"bundleIdentifier":"com.example.wifi","name":"Wi-Fi","statusItems":[{"title":"Wi-Fi"}]}
]})";

// Tests call holdMoves() once the model is built and before the toggle whose answer they want to
// time.
class ItemActionsTest : public ModelFixture {
protected:
    // Every later move waits for the test to answer it.
    void holdMoves() { scripted->hold(); }
    // Answers the move under way, as the menu bar would.
    void pending(std::optional<std::string> message) { scripted->answer(std::move(message)); }
    // The moves the menu bar was asked for, as (identity, hide).
    std::vector<std::pair<std::string, bool>> moves() const {
        // Plain pairs let the tests compare whole moves with ElementsAre and match on the identity
        // alone with Key.
        std::vector<std::pair<std::string, bool>> asked;
        for (const ScriptedMovesMenuBar::Move& move : scripted->moves()) {
            asked.emplace_back(move.id, move.hide);
        }
        return asked;
    }
};

TEST_F(ItemActionsTest, OpenClosesThePanelAtOncePressesLaterAndShowsTheAnswer) {
    MenuModel& m = scannedModel(failingClock);
    int dismissed = 0;
    m.dismiss = [&] { ++dismissed; };
    // An old message is put up first, so that the check below proves open() clears it at once and
    // not when the press answers.
    m.setError("earlier");

    m.open(item(clockID));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(m.lastAction(), "open-menu");
    EXPECT_FALSE(m.error());

    // The press waits exactly 200 ms after the click: none at 199 ms, one at 200 ms. Its scripted
    // failure then becomes the message.
    world->advance(199ms);
    EXPECT_TRUE(world->desktop.presses().empty());
    world->advance(1ms);
    ASSERT_EQ(world->desktop.presses().size(), 1u);
    EXPECT_EQ(world->desktop.presses()[0].pid, 101);
    EXPECT_EQ(m.error(), std::string(AccessibilityService::failedMessage));

    // This open removes the clock's message, and a press that succeeds puts nothing in its place.
    m.open(item(wifiID));
    world->advance(200ms);
    EXPECT_FALSE(m.error());
}

TEST_F(ItemActionsTest, SupersededOpenDropsItsAnswer) {
    MenuModel& m = scannedModel(failingClock);
    holdMoves();
    m.open(item(clockID));
    world->advance(100ms);
    // At 100 ms the clock's press is still 100 ms away. The toggle becomes the current action, so
    // the failure that arrives later belongs to an older one and must not be shown.
    m.toggleVisibility(item(wifiID));  // a newer action while the press waits

    world->advance(1s);
    EXPECT_EQ(world->desktop.presses().size(), 1u);  // the press still ran
    EXPECT_FALSE(m.error());
    EXPECT_EQ(m.lastAction(), "hide");

    // Two opens: both press, in order; the screen ends with the second's answer.
    pending(std::nullopt);
    // The hide has to be over before the next opens, because open() does nothing while an icon
    // moves.
    world->runUntilIdle();
    m.open(item(wifiID));
    m.open(item(clockID));
    world->advance(1s);
    // One press from the superseded open and two from these make three.
    EXPECT_EQ(world->desktop.presses().size(), 3u);
    EXPECT_EQ(world->desktop.presses().back().pid, 101);
    EXPECT_EQ(m.error(), std::string(AccessibilityService::failedMessage));
}

TEST_F(ItemActionsTest, OpenWhileAnIconMovesDoesNothing) {
    MenuModel& m = scannedModel();
    holdMoves();
    // The toggle blocks opening as soon as it returns, even though the scheduler has not yet run
    // and the menu bar has not been asked.
    m.toggleVisibility(item(clockID));
    int dismissed = 0;
    m.dismiss = [&] { ++dismissed; };

    m.open(item(wifiID));
    // A full second is well past the 200 ms delay, so a press that was only postponed would show
    // up here.
    world->advance(1s);
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(world->desktop.presses().empty());
    EXPECT_EQ(m.lastAction(), "hide");
}

TEST_F(ItemActionsTest, SuccessfulHideIsOptimisticThenConfirmedAfterTheRescan) {
    MenuModel& m = scannedModel();
    holdMoves();
    m.setError("earlier");

    m.toggleVisibility(item(clockID));
    world->runUntilIdle();  // the move asks the menu bar on a turn of its own
    ASSERT_THAT(moves(), ElementsAre(std::pair<std::string, bool>{clockID, true}));
    EXPECT_EQ(m.movingID(), clockID);
    EXPECT_EQ(m.lastAction(), "hide");
    EXPECT_FALSE(m.error());

    // The answer takes effect within this call: the moving state ends, the hidden set changes and
    // the rescan begins before the world runs again.
    pending(std::nullopt);
    EXPECT_FALSE(m.movingID());
    EXPECT_TRUE(m.hiddenIDs().contains(clockID));
    EXPECT_TRUE(m.recentlyMovedIDs().contains(clockID));
    EXPECT_TRUE(m.scanning());
    EXPECT_EQ(m.lastAction(), "hide");  // the outcome waits for the rescan

    world->runUntilIdle();
    // "Confirmed" follows from the mover's answer without a message, not from where the icon is:
    // the last check finds it still visible.
    EXPECT_EQ(m.lastAction(), "hide-confirmed");
    EXPECT_FALSE(m.error());
    // The rescan's geometry has the last word: this mover moved nothing.
    EXPECT_FALSE(m.hiddenIDs().contains(clockID));
}

TEST_F(ItemActionsTest, FailedShowKeepsTheHiddenSetAndReportsTheMoversMessage) {
    // The clock's item has no frame at all, so the scan counts it as hidden.
    MenuModel& m = scannedModel(R"({"applications":[
      {"pid":101,"bundleIdentifier":"com.example.clock","name":"Clock",
       "statusItems":[{"title":"Clock","position":"missing"}]}]})");
    ASSERT_TRUE(m.hiddenIDs().contains(clockID));
    holdMoves();
    const std::string message = "Simge şu anda taşınamıyor. Listeyi yenileyin.";

    m.toggleVisibility(item(clockID));
    world->runUntilIdle();
    // The direction comes from the hidden set: the clock is in it, so the same toggle asks for
    // hide = false.
    ASSERT_THAT(moves(), ElementsAre(std::pair<std::string, bool>{clockID, false}));
    EXPECT_EQ(m.lastAction(), "show");
    // A failure leaves the hidden set alone, and its message is held back until the rescan is
    // done.
    pending(message);
    EXPECT_TRUE(m.hiddenIDs().contains(clockID));
    EXPECT_FALSE(m.error());

    world->runUntilIdle();
    EXPECT_EQ(m.lastAction(), "show-failed");
    EXPECT_EQ(m.error(), message);
    EXPECT_TRUE(m.hiddenIDs().contains(clockID));
    // error() keeps the Turkish text that the mover gave; tr() turns it into the language on show,
    // here English.
    EXPECT_EQ(m.tr(*m.error()), "This icon cannot be moved right now. Refresh the list.");
}

// The shell closes what covers the menu bar when a move starts and opens it again once
// the model has the answer: neither before the click that asked has returned.
TEST_F(ItemActionsTest, TheShellHearsAMoveStartBeforeTheMenuBarIsAskedAndFinishAfterItsAnswer) {
    MenuModel& m = scannedModel();
    holdMoves();
    std::vector<std::string> heard;
    // Notes how many moves the menu bar had been asked for at this moment; 0 shows that the shell
    // was told first. Returning nullopt lets the move go ahead.
    m.visibilityChangeStarting = [&]() -> std::optional<std::string> {
        heard.push_back("starting, " + std::to_string(moves().size()) + " asked");
        return std::nullopt;
    };
    m.visibilityChangeFinished = [&] {
        // By the time the shell is told, the model has already cleared movingID and started the
        // rescan.
        heard.push_back(std::string("finished, ") + (m.movingID() ? "moving" : "answered") +
                        (m.scanning() ? ", rescanning" : ""));
    };

    m.toggleVisibility(item(clockID));
    EXPECT_TRUE(heard.empty());
    world->runUntilIdle();
    EXPECT_THAT(heard, ElementsAre("starting, 0 asked"));
    EXPECT_EQ(moves().size(), 1u);

    // A failed move is finished too, so the shell gets its second call whatever the answer.
    pending("Simge taşınamadı.");
    EXPECT_THAT(heard, ElementsAre("starting, 0 asked", "finished, answered, rescanning"));
}

// The shell may refuse a move (it is not ready): the menu bar is not asked, the refusal
// is the outcome, and no finish follows the start that never was.
TEST_F(ItemActionsTest, AMoveTheShellRefusesNeverReachesTheMenuBar) {
    MenuModel& m = scannedModel();
    holdMoves();
    int finished = 0;
    // Text returned here is the refusal, and it reaches the user unchanged as the error.
    m.visibilityChangeStarting = []() -> std::optional<std::string> {
        return "Velomar hazır değil.";
    };
    m.visibilityChangeFinished = [&] { ++finished; };

    m.toggleVisibility(item(clockID));
    world->runUntilIdle();
    EXPECT_TRUE(moves().empty());
    EXPECT_EQ(finished, 0);
    // The refusal must also end the moving state; left set, it would block later opens and moves.
    EXPECT_FALSE(m.movingID());
    EXPECT_FALSE(m.hiddenIDs().contains(clockID));
    EXPECT_EQ(m.lastAction(), "hide-failed");
    EXPECT_EQ(m.error(), "Velomar hazır değil.");
}

TEST_F(ItemActionsTest, HideIsRefusedWhileUntrustedScanningOrMoving) {
    struct Case {
        const char* name;
        std::function<void(MenuModel&)> arrange;
    };
    // No case runs the world after arranging its state, so the scan or move is still under way
    // when the toggle comes.
    const std::vector<Case> cases = {
        {"untrusted",
         [this](MenuModel& m) {
             world->desktop.setTrusted(false);
             m.refresh();
         }},
        {"scanning", [](MenuModel& m) { m.refresh(); }},
        {"moving", [](MenuModel& m) { m.toggleVisibility(m.items().back()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuModel& m = scannedModel();
        holdMoves();
        // Taken as a copy before arrange(), because a refresh without permission empties the
        // model's list.
        MenuBarItem target = item(clockID);
        // The "moving" case moves the last item, so the target has to be another one. Otherwise
        // its own permitted move would appear in moves() and fail the final check.
        if (m.items().back().record.id == clockID) target = item(wifiID);
        c.arrange(m);
        const Uuid revision = m.actionRevision();
        const std::string lastAction = m.lastAction();

        m.toggleVisibility(target);
        // A refused toggle must not count as a newer action, which would make the model drop the
        // answer to the one under way.
        EXPECT_EQ(m.actionRevision(), revision);
        EXPECT_EQ(m.lastAction(), lastAction);
        world->runUntilIdle();
        EXPECT_THAT(moves(), ::testing::Not(::testing::Contains(::testing::Key(target.record.id))));
    }

    // An item its backend cannot move is not tried, and its reason is what the user reads.
    MenuModel& m = scannedModel();
    holdMoves();
    MenuBarItem kept = item(clockID);
    // The reason is set on a copy only, so the model has to go by the item it is handed and not by
    // its own list.
    kept.hidingUnavailable =
        "Uygulaması bu simgeyi şimdilik pasif olarak işaretledi; tepsiler onu göstermez.";
    m.toggleVisibility(kept);
    world->runUntilIdle();
    EXPECT_TRUE(moves().empty());
    EXPECT_FALSE(m.movingID());
    EXPECT_EQ(m.error(), kept.hidingUnavailable);
}

TEST_F(ItemActionsTest, VisibleListsFavouritesFirstAndFollowsTheSwitcher) {
    MenuModel& m = scannedModel();
    auto visibleIDs = [&] {
        std::vector<std::string> ids;
        for (const MenuBarItem& row : m.visible()) ids.push_back(row.record.id);
        return ids;
    };
    EXPECT_THAT(visibleIDs(), ElementsAre(clockID, wifiID));  // by application name
    m.favorite(wifiID);
    EXPECT_THAT(visibleIDs(), ElementsAre(wifiID, clockID));
    m.setQuery("Wi");
    EXPECT_THAT(visibleIDs(), ElementsAre(wifiID));
    m.setQuery("");
    m.setHiddenOnly(true);
    // No icon is hidden in this world, so the hidden-only list is empty; being a favourite does
    // not bring Wi-Fi into it.
    EXPECT_TRUE(visibleIDs().empty());
    EXPECT_FALSE(m.isHidden(item(clockID)));
    EXPECT_FALSE(m.hidingActive());
}

TEST_F(ItemActionsTest, VisibleFollowsEveryChangeThatDecidesIt) {
    const auto visibleIDs = [](const MenuModel& m) {
        std::vector<std::string> ids;
        for (const MenuBarItem& row : m.visible()) ids.push_back(row.record.id);
        return ids;
    };
    const std::string alarmID = "com.example.alarm|Alarm|0";
    struct Case {
        const char* name;
        std::function<void(MenuModel&)> change;
        std::vector<std::string> expected;
    };
    // Each case starts from a new model listing Clock and Wi-Fi, and `expected` is what visible()
    // gives as soon as the change returns.
    const std::vector<Case> cases = {
        {"query", [](MenuModel& m) { m.setQuery("wi"); }, {wifiID}},
        {"list choice", [](MenuModel& m) { m.setHiddenOnly(true); }, {}},
        {"favourites", [](MenuModel& m) { m.favorite(wifiID); }, {wifiID, clockID}},
        {"hidden set, as a hide succeeds",
         [this](MenuModel& m) {
             // The ordinary list leaves hidden icons out, so the clock goes with the mover's
             // answer. Running the rescan here would bring it back, since its geometry never
             // changed.
             holdMoves();
             m.toggleVisibility(item(clockID));
             world->runUntilIdle();
             pending(std::nullopt);  // the rescan it starts is not applied yet
         },
         {wifiID}},
        {"items, as a scan finds another",
         [this](MenuModel& m) {
             world->addApp(
                 R"({"pid":103,"bundleIdentifier":"com.example.alarm","name":"Alarm","statusItems":[{"title":"Alarm"}]})");
             m.refresh();
             world->runUntilIdle();
         },
         {alarmID, clockID, wifiID}},
        {"items, as the permission goes",
         [this](MenuModel& m) {
             // The refresh drops the items itself, so this case needs no run of the world.
             world->desktop.setTrusted(false);
             m.refresh();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuModel& m = scannedModel();
        // Reading the list before the change matters as well: a result kept from this call and not
        // renewed would fail the check below.
        ASSERT_EQ(visibleIDs(m), (std::vector<std::string>{clockID, wifiID}));
        c.change(m);
        EXPECT_EQ(visibleIDs(m), c.expected);
    }
}

TEST_F(ItemActionsTest, VisibleStaysAsItWasForWhoeverHoldsIt) {
    MenuModel& m = scannedModel();
    // The caller's copy keeps its two rows while the query and then the lost permission change
    // what the model lists.
    const VisibleItems before = m.visible();
    m.setQuery("wi");
    world->desktop.setTrusted(false);
    m.refresh();
    ASSERT_TRUE(m.items().empty());
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].record.id, clockID);
    EXPECT_EQ(before[1].record.id, wifiID);
}

TEST_F(ItemActionsTest, FavouritesRoundTripThroughTheirFile) {
    makeWorld();
    MenuModel& m = makeModel();
    const auto file = storageFile(MenuModel::favoritesFileName);

    // Added as b, then a, but written in sorted order, so the file does not depend on the order of
    // the clicks.
    m.favorite("b|2|0");
    m.favorite("a|1|0");
    EXPECT_EQ(readFile(file), R"(["a|1|0","b|2|0"])");

    m.favorite("b|2|0");
    m.favorite("b|2|0");
    EXPECT_EQ(readFile(file), R"(["a|1|0","b|2|0"])");  // toggled twice, rewritten

    // A second model has to get the set from the file; `m` is not used after this point.
    MenuModel& reread = makeModel();
    EXPECT_EQ(reread.favorites(), (IdentitySet{"a|1|0", "b|2|0"}));
    reread.favorite("a|1|0");
    reread.favorite("b|2|0");
    // Removing the last favourite writes an empty array and does not delete the file.
    EXPECT_EQ(readFile(file), "[]");
    EXPECT_FALSE(reread.error());
}

TEST_F(ItemActionsTest, UnreadableFavouritesMeanNone) {
    // These are an empty file, broken JSON, the wrong kind of top-level value, and arrays holding
    // something other than a string. One bad element rejects the whole list: ["a",1] gives no
    // favourites, not "a".
    for (std::string_view contents : {"", "not json", "{}", R"("a")", R"(["a",1])", "[null]"}) {
        SCOPED_TRACE(contents);
        makeWorld();
        writeFile(world->supportFolder() / "app.velomar.Velomar" / "favorites.json", contents);
        EXPECT_TRUE(makeModel().favorites().empty());
        EXPECT_FALSE(model->error());
    }
    // Any order and repeats are fine on reading.
    makeWorld();
    writeFile(world->supportFolder() / "app.velomar.Velomar" / "favorites.json",
              R"(["z","a","z"])");
    // Three entries become two, as the set drops the repeated "z".
    EXPECT_EQ(makeModel().favorites(), (IdentitySet{"a", "z"}));
}

TEST_F(ItemActionsTest, FavouriteThatCannotBeSavedStaysSetAndSaysWhy) {
    makeWorld();
    makeStorageUnwritable();
    MenuModel& m = makeModel();
    m.clearError();  // the construction's diagnostics could not be written either

    m.favorite(clockID);
    // The failed write does not undo the choice, which lives on in memory.
    EXPECT_TRUE(m.favorites().contains(clockID));
    ASSERT_TRUE(m.error());
    EXPECT_EQ(*m.error(), "Favoriler kaydedilemedi: Not a directory");
    // Only the prefix is translated; the system's own reason stays as it came.
    EXPECT_EQ(m.tr(*m.error()), "Could not save favorites: Not a directory");
}

TEST(FavoritesFileTest, IdentityThatIsNotUTF8IsAFailureNotAHalfWrittenFile) {
    TemporaryFolder folder;
    const auto file = folder.path() / "favorites.json";
    SeededRandom random(1);
    // write() returns the failure, or nothing on success, so false is the good result here.
    ASSERT_FALSE(IdentitySetFile::write(file, {"a"}, random));

    // The byte 0xff cannot occur in UTF-8. One such identity fails the whole write, even though
    // "a" beside it is valid.
    std::optional<PlatformError> failure = IdentitySetFile::write(file, {"a", "\xff"}, random);
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->localizedDescription.empty());
    // The file from the first write is still there and still readable.
    EXPECT_EQ(IdentitySetFile::read(file), IdentitySet{"a"});
}

}  // namespace
}  // namespace velomar::test
