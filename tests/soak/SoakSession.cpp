/*
 * Plays one random session against a simulated desktop in virtual time and reports the first
 * broken invariant. Each step draws an action from a weighted table, a user's act, a fault or a
 * passage of time, then lets the posted work run and checks the invariants. After the last step
 * the faults are lifted and the desktop must come to rest. The choices come from the seed alone,
 * so the order and number of dice draws are part of what a replay depends on: an added draw
 * changes the rest of the session for that seed.
 */
#include "SoakSession.h"

#include "AppSubject.h"
#include "CountingDispatch.h"
#include "SoakDice.h"
#include "SoakInvariants.h"
#include "platform/SeededRandom.h"
#include "settings/VelomarStorage.h"
#include "simulator/SimDesktop.h"
#include "simulator/VirtualTime.h"
#include "support/SimWorld.h"

#include <sys/stat.h>
#include <array>
#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>

namespace velomar::soak {

namespace {

using namespace std::chrono_literals;

// The delivery timeout and a margin: after this long without a move every delivery has
// released its taps.
constexpr Duration settleTime = 400ms;
// Counts noted lines, not steps: a step that also changes the last action and the panel's message
// takes up three of the twelve.
constexpr std::size_t tracedSteps = 12;

// A memory file system where there is one: the product flushes every file it writes, and
// on a disk the flushes, not the sessions, would set the pace.
std::filesystem::path fastTemporaryBase() {
    // With an error code, a failed lookup yields false instead of throwing.
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "";
}

// A name that is given but unknown throws rather than falling back to the seed's choice, which
// would quietly run another desktop than the one asked for.
const NamedScenario& chooseScenario(const SessionOptions& options) {
    if (options.scenario) {
        if (const NamedScenario* named = findScenario(*options.scenario)) return *named;
        throw std::invalid_argument("no soak scenario named " + *options.scenario);
    }
    return scenarioForSeed(options.seed);
}

class Session {
public:
    // The product draws from a generator of its own, seeded differently from the dice, so the
    // number of random values it uses does not shift the session's choices.
    Session(const SessionOptions& options, const NamedScenario& named)
        : options_(options),
          named_(named),
          dice_(options.seed),
          productRandom_(options.seed ^ 0x5EEDF00DCAFEULL),
          counting_(time_),
          desktop_(prepare(named.scenario), time_, counting_, productRandom_),
          platform_(desktop_.platform()),
          storage_(platform_.process, platform_.random),
          subject_(platform_, storage_) {
        facts_.storageFolder = storage_.directory();
        // These are the applications as the scenario describes them, without the slow pick-up that
        // prepare() may have added to the desktop's copies. They stay listed after they quit, so
        // that launchApplication can bring them back.
        for (const auto& app : named.scenario.applications) launched_.push_back(app);
        screens_ = named.scenario.screens.size();
        trusted_ = named.scenario.self.trusted;
        // Every identity the model ever lists, caught at each change rather than between
        // steps, when a later scan may already have dropped it again.
        seenConnection_ = model().observe([this] {
            for (const auto& item : model().items()) facts_.seenIDs.insert(item.record.id);
        });
    }

    ~Session() {
        // Whatever a fault did to the folder, the temporary folder must be removable.
        restoreFolder();
    }

    // Checking after each step ties a violation to the action just taken or to work still pending
    // from earlier ones. Returns nullopt when every check passed, the final one included.
    std::optional<Violation> run() {
        for (step_ = 1; step_ <= options_.steps; ++step_) {
            act();
            time_.runUntilIdle();
            if (auto v = check()) return v;
        }
        // The user stops: every fault lifts, what runs finishes, and the desktop must be
        // left in order.
        ++step_;
        note("drain");
        // The folder and the faults are put right before the wait, so a move that still does not
        // end cannot be blamed on them.
        restoreFolder();
        desktop_.setFaults({});
        desktop_.setModifierFlags(0);
        // The 120 s are virtual, so a stuck move costs little real time. The wait ends as soon as
        // no move is in flight.
        if (!time_.runUntil([&] { return !subject_.moveInFlight(); }, 120s)) {
            return violation("a move still runs two minutes after the session ended");
        }
        // Two seconds exceed settleTime, so unless another move has begun the last check also
        // counts taps and sources. They also outlast the latest modifier release, at most 50 +
        // 1499 = 1549 ms away, and a delayed fault, at most 499 ms away.
        time_.advance(2s);
        time_.runUntilIdle();
        return check();
    }

private:
    // Called while desktop_ is being constructed, so it may use only members declared before it,
    // here dice_ and support_. The scenario is taken by value because the original is shared by
    // all sessions of the process.
    sim::Scenario prepare(sim::Scenario scenario) {
        scenario.self.applicationSupport = support_.path().string();
        scenario.self.applicationSupportGiven = true;
        // Some applications pick their icons up slowly, from the start.
        for (auto& app : scenario.applications) {
            // The delay is drawn only for an application that is chosen, about 15 in 100, and lies
            // between 0 and 699 ms.
            if (dice_.percent(15)) app.pickUpDelay = std::chrono::milliseconds(dice_.below(700));
        }
        return scenario;
    }

    // --- Steps -----------------------------------------------------------------------
    void act() {
        using Action = void (Session::*)();
        struct Weighted {
            unsigned weight;
            Action action;
        };
        // A weight is a share of the total, 99: hideOrShow with 14 comes up about once in seven
        // steps, longPause with 1 about once in a hundred. The order matters too, since a roll of
        // 0 to 7 falls on togglePanel and 8 to 11 on refresh. Changing a weight or moving a row
        // therefore gives existing seeds a different session.
        static constexpr std::array<Weighted, 28> table{{
            {8, &Session::togglePanel},
            {4, &Session::refresh},
            {5, &Session::typeQuery},
            {2, &Session::clearQuery},
            {3, &Session::switchList},
            {14, &Session::hideOrShow},
            {4, &Session::openMenu},
            {5, &Session::star},
            {3, &Session::switchLanguage},
            {2, &Session::toggleSettings},
            {3, &Session::launchAtLogin},
            {1, &Session::openSettingsPanes},
            {3, &Session::flipTrust},
            {2, &Session::quitApplication},
            {2, &Session::launchApplication},
            {2, &Session::changeScreens},
            {2, &Session::holdMouse},
            {2, &Session::holdModifiers},
            {2, &Session::applicationFaults},
            {2, &Session::platformFaults},
            {2, &Session::loginFaults},
            {2, &Session::storageFaults},
            {3, &Session::faultLater},
            {10, &Session::advanceTime},
            {6, &Session::runSomeTasks},
            {1, &Session::longPause},
            {2, &Session::reopen},
            {2, &Session::becomeActive},
        }};
        // The dice take a plain span of weights, so they are copied out of the table in the same
        // order; the index drawn then fits both.
        std::array<unsigned, table.size()> weights{};
        for (std::size_t i = 0; i < table.size(); ++i) weights[i] = table[i].weight;
        (this->*table[dice_.weighted(weights)].action)();
    }

    MenuModel& model() { return subject_.model(); }

    // Returns a copy, because the list of rows is a local that ends with the call. With nothing
    // listed no dice are drawn, and callers note the empty step and leave.
    std::optional<MenuBarItem> someVisibleItem() {
        const auto rows = model().visible();
        if (rows.empty()) return std::nullopt;
        return rows[dice_.below(rows.size())];
    }

    void reopen() {
        note("launch the program again");
        subject_.reopen();
    }

    void becomeActive() {
        note("bring the program to the front");
        subject_.becomeActive();
    }

    void togglePanel() {
        note(subject_.panelShown() ? "close the panel" : "open the panel");
        subject_.togglePanel();
    }
    void refresh() {
        note("refresh");
        model().refresh();
    }
    void typeQuery() {
        // Besides plain words there are letters that take several bytes, dotted and dotless i, a
        // query of blanks only and one unlikely to match.
        static constexpr std::array<std::string_view, 8> words{"c",   "Clock", "wi",  "ı",
                                                               "İnk", "  ",    "zzz", "18°"};
        std::string query;
        if (auto item = someVisibleItem(); item && dice_.coin()) {
            const std::string& title = item->record.title;
            // The prefix is measured in bytes: a title of 5 bytes gives a query of 1 to 5. The
            // lower bound of 1 keeps below() from being called with 0 when the title is empty, in
            // which case the query is empty as well.
            query = title.substr(0, 1 + dice_.below(std::max<std::size_t>(title.size(), 1)));
        } else {
            query = std::string(words[dice_.below(words.size())]);
        }
        note("type the query \"" + query + "\"");
        model().setQuery(query);
    }
    void clearQuery() {
        note("clear the query");
        model().setQuery("");
    }
    void switchList() {
        note(model().hiddenOnly() ? "list the shown items" : "list the hidden items");
        model().setHiddenOnly(!model().hiddenOnly());
    }
    void hideOrShow() {
        auto item = someVisibleItem();
        if (!item) return note("hide/show: nothing listed");
        // Noted before the toggle, while isHidden still gives the old state: an item that is
        // hidden now is about to be shown.
        note((model().isHidden(*item) ? "show " : "hide ") + item->record.id);
        model().toggleVisibility(*item);
    }
    void openMenu() {
        auto item = someVisibleItem();
        if (!item) return note("open a menu: nothing listed");
        note("open the menu of " + item->record.id);
        model().open(*item);
    }
    void star() {
        auto item = someVisibleItem();
        if (!item) return note("star: nothing listed");
        note((model().favorites().contains(item->record.id) ? "unstar " : "star ") +
             item->record.id);
        // The folder is probed at the moment of the change and the answer kept, since a later
        // fault or repair says nothing about whether this write could land. The check of
        // favorites.json relies on it.
        const bool writable = folderTakesWrites();
        model().favorite(item->record.id);
        facts_.favoritesWritableAtLastChange = writable;
    }
    void switchLanguage() {
        const AppLanguage next = model().language() == AppLanguage::turkish()
                                     ? AppLanguage::english()
                                     : AppLanguage::turkish();
        note("switch the language to " + std::string(next.rawValue()));
        model().setLanguage(next);
    }
    void toggleSettings() {
        note(model().showingSettings() ? "leave the settings" : "open the settings");
        model().setShowingSettings(!model().showingSettings());
    }
    void launchAtLogin() {
        // The coin ignores the current setting, so the model may be asked for the state it already
        // has. The task is started and not awaited; whatever it leaves pending runs as the session
        // goes on.
        const bool on = dice_.coin();
        note(on ? "launch at login on" : "launch at login off");
        start(model().setLaunchAtLogin(on));
    }
    void openSettingsPanes() {
        note("open the privacy and login settings");
        model().permissions();
        model().openLoginSettings();
    }

    // --- Faults ---------------------------------------------------------------------
    void flipTrust() {
        // The session keeps its own copy of the trust state, begun from the scenario, so that each
        // call is a real change.
        trusted_ = !trusted_;
        note(trusted_ ? "trust granted" : "trust withdrawn");
        desktop_.setTrusted(trusted_);
    }
    void quitApplication() {
        // Only running applications are candidates, so the step does not waste its turn on one
        // that has already quit. It can also run from faultLater, between two steps.
        std::vector<ProcessID> running;
        for (const auto& app : launched_) {
            if (desktop_.isRunning(app.pid)) running.push_back(app.pid);
        }
        if (running.empty()) return note("quit: nothing runs");
        const ProcessID pid = running[dice_.below(running.size())];
        note("application " + std::to_string(pid) + " quits");
        desktop_.quit(pid);
    }
    void launchApplication() {
        std::vector<const sim::ApplicationSetup*> quit;
        for (const auto& app : launched_) {
            if (!desktop_.isRunning(app.pid)) quit.push_back(&app);
        }
        if (quit.empty()) return note("launch: everything runs");
        sim::ApplicationSetup app = *quit[dice_.below(quit.size())];
        // The scenario's planned quit is dropped so that it does not carry over to the new launch,
        // and the pick-up delay is drawn afresh instead of being inherited.
        app.quitsAt.reset();
        app.pickUpDelay = dice_.percent(30) ? std::chrono::milliseconds(dice_.below(700)) : 0ms;
        note("application " + std::to_string(app.pid) + " launches again");
        desktop_.launch(std::move(app));
    }
    void changeScreens() {
        if (screens_ > 1 && dice_.coin()) {
            // Index 0 is never chosen, so the first screen always stays: with three screens the
            // draw gives 1 or 2.
            const std::size_t index = 1 + dice_.below(screens_ - 1);
            note("screen " + std::to_string(index) + " removed");
            desktop_.removeScreen(index);
            --screens_;
            return;
        }
        // The left edge is 1512, 1512 + 2560 = 4072 or -1920, where a screen 1920 wide ends
        // exactly at x 0. No check is made against screens added before, so two may share a place.
        const double x = dice_.coin() ? 1512 + 2560.0 * dice_.below(2) : -1920;
        note("a screen is added at x " + std::to_string(static_cast<int>(x)));
        desktop_.addScreen(Screen{Rect(x, dice_.coin() ? 0 : -300, 1920, 1080), {}, {}, {}});
        ++screens_;
    }
    // Held keys and buttons come up again by themselves, or the rest of the session
    // would see nothing but refused moves.
    void holdMouse() {
        // The hold lasts from 50 to 1549 ms of virtual time, long enough to run into a move
        // started by a later step.
        const auto until = time_.now() + std::chrono::milliseconds(50 + dice_.below(1500));
        note("the mouse button is held for a while");
        desktop_.holdMouseButtonUntil(MouseButton::left, until);
    }
    void holdModifiers() {
        static constexpr std::array<EventFlags, 3> flags{
            event_flag::command, event_flag::alternate | event_flag::shift, event_flag::alphaShift};
        const EventFlags f = flags[dice_.below(flags.size())];
        const auto release = std::chrono::milliseconds(50 + dice_.below(1500));
        note("modifier flags " + std::to_string(f) + " for " + std::to_string(release.count()) +
             " ms");
        desktop_.setModifierFlags(f);
        // The release is a task on the main scheduler, so it can fall in the middle of a later
        // step, even while a move is running.
        time_.main().postAfter(release, [this] { desktop_.setModifierFlags(0); });
    }
    void applicationFaults() {
        if (launched_.empty()) return;
        const ProcessID pid = launched_[dice_.below(launched_.size())].pid;
        // Three separate draws, so faults can combine; about half the time (0.8 cubed, 51 %) none
        // applies. All three values are passed on each time, which means a draw that comes out
        // false lifts that fault if it was set before.
        const bool hangs = dice_.percent(20), ignores = dice_.percent(20),
                   refuses = dice_.percent(20);
        note("application " + std::to_string(pid) + (hangs ? " hangs" : "") +
             (ignores ? " ignores events" : "") + (refuses ? " refuses drags" : "") +
             (!hangs && !ignores && !refuses ? " behaves" : ""));
        desktop_.setApplicationFaults(pid, hangs, ignores, refuses);
        // Entered only if a move is in flight at this moment, and kept for the rest of the
        // session: the icon may stay lifted long after the application listens again.
        if (ignores && subject_.moveInFlight()) facts_.deafDuringMove.insert(pid);
    }
    void platformFaults() {
        // Begins with no fault set, so about half of these steps lift whatever an earlier one had
        // set up. At most one field becomes true, which is why the note can name the first it
        // finds.
        sim::FaultSetup faults;
        if (dice_.coin()) {
            // Mostly one failing call at a time, so that each reaches its own exit.
            switch (dice_.below(6)) {
                case 0:
                    faults.processTapCreation = true;
                    break;
                case 1:
                    faults.sessionTapCreation = true;
                    break;
                case 2:
                    faults.runLoopSourceCreation = true;
                    break;
                case 3:
                    faults.eventSourceCreation = true;
                    break;
                case 4:
                    faults.eventCreation = true;
                    break;
                default:
                    faults.statusItemCreation = true;
                    break;
            }
        }
        note(std::string("platform faults: ") + (faults.processTapCreation      ? "process tap"
                                                 : faults.sessionTapCreation    ? "session tap"
                                                 : faults.runLoopSourceCreation ? "run-loop source"
                                                 : faults.eventSourceCreation   ? "event source"
                                                 : faults.eventCreation         ? "event creation"
                                                 : faults.statusItemCreation
                                                     ? "status item creation"
                                                     : "none"));
        desktop_.setFaults(faults);
    }
    void loginFaults() {
        // Starts from the service's present state and redraws only approval and the two errors, so
        // what the program has registered is kept. Clearing the errors first lets an earlier
        // failure end when it is not drawn again.
        sim::LoginSetup login = desktop_.login();
        login.approvalRequired = dice_.percent(30);
        login.registerError.reset();
        login.unregisterError.reset();
        if (dice_.percent(30)) login.registerError = PlatformError{1, "Operation not permitted"};
        if (dice_.percent(30)) login.unregisterError = PlatformError{3, "Not found"};
        note(std::string("login service:") + (login.approvalRequired ? " needs approval" : "") +
             (login.registerError ? " register fails" : "") +
             (login.unregisterError ? " unregister fails" : ""));
        desktop_.setLogin(login);
    }
    void storageFaults() {
        // Each case starts from the real, writable folder. Without this, replacing it twice would
        // try to move the plain file to the place where the real folder is parked.
        restoreFolder();
        switch (dice_.below(3)) {
            case 0:
                note("the storage folder is writable");
                break;
            case 1:
                note("the storage folder becomes read-only");
                ::chmod(facts_.storageFolder.c_str(), 0500);
                readOnly_ = true;
                break;
            default: {
                note("the storage folder is replaced by a file");
                // The real folder is moved aside with its contents, so restoreFolder can bring
                // back the files already written. The flag must change with it, because the file
                // checks and the restore both go by it.
                std::filesystem::rename(facts_.storageFolder, aside());
                std::ofstream(facts_.storageFolder) << "not a folder";
                facts_.storageFolderInPlace = false;
                break;
            }
        }
    }
    void faultLater() {
        // Lands in the middle of whatever runs then: a scan, a move, a delivery.
        const auto delay = std::chrono::milliseconds(dice_.below(500));
        const auto which = dice_.below(3);
        note("in " + std::to_string(delay.count()) + " ms: " +
             (which == 0   ? "an application quits"
              : which == 1 ? "the screens change"
                           : "trust flips"));
        // The kind of fault is drawn beforehand so that the note can name it, but which
        // application or screen it hits is drawn when the task runs, from what exists then. Its
        // own note carries the step and time at which it struck.
        time_.main().postAfter(delay, [this, which] {
            if (which == 0)
                quitApplication();
            else if (which == 1)
                changeScreens();
            else
                flipTrust();
        });
    }

    // --- Time -----------------------------------------------------------------------
    void advanceTime() {
        // The waits lie on both sides of the session's own delays: 120 ms ends before a panel
        // reopens at 150 ms, 300 ms comes after that but before settleTime, and 1000 ms is past
        // both.
        static constexpr std::array<int, 8> ms{0, 5, 20, 40, 120, 300, 1000, 2500};
        const int d = ms[dice_.below(ms.size())];
        note("wait " + std::to_string(d) + " ms");
        time_.advance(std::chrono::milliseconds(d));
    }
    void runSomeTasks() {
        const std::size_t n = 1 + dice_.below(6);
        note("run the next " + std::to_string(n) + " tasks");
        // Runs 1 to 6 tasks and stops early when none is left, so the number in the note is an
        // upper limit.
        for (std::size_t i = 0; i < n && time_.runNextTask(); ++i) {
        }
    }
    void longPause() {
        note("wait 30 s");
        time_.advance(30s);
    }

    // --- Storage folder -----------------------------------------------------------------
    std::filesystem::path aside() const { return facts_.storageFolder.string() + ".aside"; }
    // Undoes either folder fault and does nothing when there is none, so it may be called at any
    // time and more than once. Errors are swallowed because the destructor calls it too, and an
    // exception there would end the process.
    void restoreFolder() {
        std::error_code ignored;
        if (readOnly_) ::chmod(facts_.storageFolder.c_str(), 0700);
        readOnly_ = false;
        if (!facts_.storageFolderInPlace) {
            std::filesystem::remove(facts_.storageFolder, ignored);
            std::filesystem::rename(aside(), facts_.storageFolder, ignored);
            facts_.storageFolderInPlace = true;
        }
    }
    // Asked of the file system itself: as root a read-only folder still takes writes.
    bool folderTakesWrites() const {
        // Creating a file answers for both faults at once: it fails in a folder that refuses
        // writes, and also when the folder's path is a plain file. The probe is removed again so
        // that it does not stay among the product's files.
        const auto probe = facts_.storageFolder / "soak-probe";
        std::ofstream out(probe);
        if (!out) return false;
        out.close();
        std::error_code ignored;
        std::filesystem::remove(probe, ignored);
        return true;
    }

    // --- Checks --------------------------------------------------------------------------
    std::optional<Violation> check() {
        // Changes of the last action and of the panel's message are noted before the invariants
        // run, so that they appear among the last steps of a violation found in this same check.
        if (model().lastAction() != lastAction_) {
            lastAction_ = model().lastAction();
            note("  last action: " + lastAction_);
        }
        if (model().error() != lastMessage_) {
            lastMessage_ = model().error();
            note("  the panel says: " + lastMessage_.value_or("nothing"));
        }
        // Keeps the highest count seen at any check, so a surplus window that closes later is
        // still reported.
        facts_.mostOwnStatusWindows =
            std::max(facts_.mostOwnStatusWindows, desktop_.ownStatusWindows().size());
        if (facts_.firstSeparator == nullptr) {
            // Takes the first separator that exists and then keeps it. The pointer is used only
            // for comparison with the current one.
            facts_.firstSeparator = subject_.hiddenSection().separator().get();
        }
        const auto ended = subject_.lastMoveEnded();
        // A session with no finished move counts as settled. Otherwise a move that ended at 10000
        // ms leaves it unsettled until 10400 ms, and a new move unsettles it at once.
        facts_.settled = !subject_.moveInFlight() && (!ended || time_.now() >= *ended + settleTime);
        if (auto message = checkInvariants(subject_, desktop_, counting_, facts_)) {
            if (options_.trace != nullptr) traceEvents();
            return violation(*message);
        }
        return std::nullopt;
    }

    // The synthetic events that reached applications, for a replay to show what the
    // desktop saw.
    void traceEvents() {
        auto& out = *options_.trace;
        out << "events received, last first:\n";
        const auto received = desktop_.receivedEvents();
        // Reads from the newest event back and stops after twelve, or earlier if fewer were
        // received.
        for (auto it = received.rbegin(); it != received.rend() && it - received.rbegin() < 12;
             ++it) {
            out << "  pid " << it->pid << " type " << static_cast<int>(it->type) << " at ("
                << it->location.x << ", " << it->location.y << ") flags " << it->flags << " window "
                << it->window << "\n";
        }
    }

    // Takes the step and the noted lines as they are now, so it must be called before anything
    // else is noted.
    Violation violation(std::string message) {
        Violation v;
        v.seed = options_.seed;
        v.scenario = named_.name;
        v.step = step_;
        v.message = std::move(message);
        for (const auto& line : recent_) v.lastSteps += "  " + line + "\n";
        return v;
    }

    // The trace, when there is one, receives every line; recent_ keeps only the newest ones for
    // the violation. The time is virtual, counted by time_, so it comes out the same in a replay.
    void note(std::string what) {
        std::ostringstream line;
        line << "step " << step_ << " @"
             << std::chrono::duration_cast<std::chrono::milliseconds>(time_.elapsed()).count()
             << "ms: " << what;
        if (options_.trace != nullptr) *options_.trace << line.str() << '\n';
        recent_.push_back(line.str());
        if (recent_.size() > tracedSteps) recent_.pop_front();
    }

    // The members are built in this order and destroyed in reverse, and several depend on it: the
    // desktop needs the dice, the clock, the temporary folder and the counting dispatch, and the
    // subject needs the platform and the storage. The options are held by reference and must
    // outlive the session.
    const SessionOptions& options_;
    const NamedScenario& named_;
    SoakDice dice_;
    SeededRandom productRandom_;
    sim::VirtualTime time_;
    test::TemporaryFolder support_{fastTemporaryBase()};
    CountingDispatch counting_;
    sim::SimDesktop desktop_;
    MacPlatform platform_;
    VelomarStorage storage_;
    AppSubject subject_;

    SessionFacts facts_;
    // Declared after the subject it observes and the facts its callback fills, so it is destroyed
    // while both still exist.
    ChangeSignal::Connection seenConnection_;
    std::optional<std::string> lastMessage_;
    std::string lastAction_ = "none";
    std::vector<sim::ApplicationSetup> launched_;
    // Follows the number of screens on the desktop. It must change with every screen added or
    // removed, because the index to remove is drawn from it.
    std::size_t screens_ = 1;
    bool trusted_ = true;
    bool readOnly_ = false;
    int step_ = 0;
    std::deque<std::string> recent_;
};

}  // namespace

// The scenario is settled before the session is built, so an unknown name throws before any folder
// is created. Returns nullopt when no invariant broke.
std::optional<Violation> runSession(const SessionOptions& options) {
    const NamedScenario& named = chooseScenario(options);
    Session session(options, named);
    return session.run();
}

// The step count is part of the replay command because the final drain follows the last step: with
// another count the faults would lift at a different point, and a violation found in the drain
// might not come back.
std::string describe(const Violation& v, int steps) {
    std::ostringstream out;
    out << "soak violation: seed " << v.seed << ", scenario " << v.scenario << ", step " << v.step
        << ": " << v.message << "\n"
        << "last steps:\n"
        << v.lastSteps << "replay: velomar_soak --replay " << v.seed << " --scenario " << v.scenario
        << " --steps " << steps << "\n";
    return out.str();
}

}  // namespace velomar::soak
