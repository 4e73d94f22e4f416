/*
 * Holds the panel's state on the main thread and tells observers after a stored value really
 * changes. A refresh goes from the menu bar's scan through mergeScan, the merge queue and
 * applyScan, which publishes the new table. A hide or show goes from toggleVisibility through a
 * posted moveItem to finishMove, which starts a refresh of its own to confirm the result.
 * scanning_ and movingID_ keep scans and moves from overlapping, and actionRevision_ lets a late
 * answer notice that a newer action has replaced it. Callbacks test alive_ before they touch the
 * model.
 */
#include "model/MenuModel.h"

#include "model/ScanMerge.h"
#include "rules/ItemLogic.h"
#include "settings/IdentitySetFile.h"
#include "settings/SystemLoginItem.h"

#include <utility>

namespace velomar {

namespace {

// Each prefix ends in a colon and a space because withPrefix appends the failure's description
// directly.
constexpr std::string_view favoritesSaveFailed = "Favoriler kaydedilemedi: ";
constexpr std::string_view reportSaveFailed = "İzin tanı kaydı yazılamadı: ";
constexpr std::string_view languageSaveFailed = "Ayar kaydedilemedi: ";
constexpr std::string_view loginChangeFailed = "Başlangıç ayarı değiştirilemedi: ";

std::string withPrefix(std::string_view prefix, const PlatformError& failure) {
    return std::string(prefix) + failure.localizedDescription;
}

}  // namespace

MenuModel::MenuModel(Platform& platform, MenuBar& menuBar, VelomarStorage& storage,
                     bool persistenceEnabled, std::shared_ptr<LoginItemManaging> loginService,
                     std::optional<std::filesystem::path> languageURL)
    : platform_(platform),
      menuBar_(menuBar),
      storage_(storage),
      language_(AppLanguage::systemDefault(platform.process.preferredLanguages())),
      persistenceEnabled_(persistenceEnabled),
      report_(platform.process, platform.codeSigning),
      mergeQueue_(platform.dispatch.makeSerialQueue(std::string(mergeQueueLabel))) {
    trusted_ = menuBar_.trusted();
    actionRevision_ = newRevision();

    // Noted before the move below, which leaves the parameter null. The answer is needed again
    // further down: with persistence off, only a service passed in by the caller is asked for its
    // state, and otherwise loginState_ stays disabled.
    const bool loginServiceGiven = loginService != nullptr;
    loginService_ = loginServiceGiven ? std::move(loginService)
                                      : std::make_shared<SystemLoginItem>(platform_.loginItems,
                                                                          platform_.dispatch);

    if (languageURL) {
        languagePreferences_.emplace(std::move(*languageURL), platform_.process, platform_.random);
    } else if (persistenceEnabled_) {
        languagePreferences_.emplace(storage_.url(languageFileName), platform_.process,
                                     platform_.random);
    }

    if (persistenceEnabled_ || loginServiceGiven) loginState_ = loginService_->state();
    if (persistenceEnabled_) {
        // Dereferencing is fine here: with persistence on, one of the two branches above has
        // filled languagePreferences_. With persistence off, a given languageURL still builds it,
        // but it is neither loaded nor saved.
        language_ = languagePreferences_->load();
        favorites_ = IdentitySetFile::read(storage_.url(favoritesFileName));
        writePermissionReport();
    }

    // Removed again by the destructor; held weakly all the same, as a copy of the
    // handler may be called after the model has gone.
    std::weak_ptr<const bool> alive = alive_;
    menuBar_.setChangeHandler([this, alive] {
        if (!alive.expired()) menuBarChanged();
    });
}

MenuModel::~MenuModel() { menuBar_.setChangeHandler(nullptr); }

ChangeSignal::Connection MenuModel::observe(std::function<void()> observer) {
    return observers_.connect(std::move(observer));
}

template <typename T, typename U>
void MenuModel::set(T& field, U&& value) {
    // An equal value ends here without a notification, so callers can set freely. Otherwise the
    // value is stored first, because observers run inside changed() and read the field back.
    if (field == value) return;
    field = std::forward<U>(value);
    changed();
}

template <typename T, typename U>
void MenuModel::setListed(T& field, U&& value) {
    if (field == value) return;
    field = std::forward<U>(value);
    // Dropped before observers are told: one that calls visible() during the notification must get
    // rows worked out from the new value.
    visiblePlaces_.reset();
    changed();
}

void MenuModel::setItems(std::shared_ptr<const ItemTable> items) {
    // The pointer test spares comparing a table with itself. When a different table holds equal
    // items the old one stays, and with it the cached rows and hiddenFollowsItems_.
    if (items == items_ || items_->items() == items->items()) return;
    items_ = std::move(items);
    hiddenFollowsItems_ = false;
    visiblePlaces_.reset();
    changed();
}

void MenuModel::setShowingSettings(bool showing) { set(showingSettings_, showing); }
void MenuModel::setQuery(std::string query) { setListed(query_, std::move(query)); }
void MenuModel::setHiddenOnly(bool hiddenOnly) { setListed(hiddenOnly_, hiddenOnly); }
void MenuModel::setError(std::optional<std::string> message) { set(error_, std::move(message)); }

Uuid MenuModel::newRevision() { return Uuid::random(platform_.random); }

// --- Refresh cycle -------------------------------------------------------------------

void MenuModel::refresh(std::function<void()> after) {
    set(trusted_, menuBar_.trusted());
    writePermissionReport();

    if (!trusted_) {
        setItems(std::make_shared<const ItemTable>());
        if (after) after();
        return;
    }
    // Scans and moves exclude each other here and in toggleVisibility. Whoever wants a follow-up
    // scan must clear its own flag first, as applyScan and finishMove do, or the call is refused
    // at this point.
    if (scanning_ || movingID_) return;
    set(scanning_, true);

    // What the merge is told to keep, fixed as the scan starts: hidden {a, b} and recently moved
    // {b, c} give {a, b, c}.
    IdentitySet kept = hiddenIDs_;
    kept.insert(recentlyMovedIDs_.begin(), recentlyMovedIDs_.end());

    std::weak_ptr<const bool> alive = alive_;
    // The callback is mutable because it moves kept and after onward, so it is good for one answer
    // only.
    menuBar_.scan(items_->items(), [this, alive, kept = std::move(kept),
                                    after = std::move(after)](MenuBar::Scan scan) mutable {
        if (alive.expired()) return;
        mergeScan(std::move(scan), std::move(kept), std::move(after));
    });
}

void MenuModel::mergeScan(MenuBar::Scan scan, IdentitySet kept, std::function<void()> after) {
    // Only the menu bar can tell whether an item's application still runs, and only on
    // the main thread; the merge itself is plain data and goes to the queue.
    const auto probed = [this](std::vector<MenuBarItem> items) {
        std::vector<ScanMerge::Probed> result;
        result.reserve(items.size());
        for (MenuBarItem& item : items) {
            // Asked before the item is moved into the result on the next line, as a moved-from
            // item could no longer be identified.
            const bool alive = menuBar_.isAlive(item);
            result.push_back({std::move(item), alive});
        }
        return result;
    };
    std::weak_ptr<const bool> alive = alive_;
    Scheduler* main = &platform_.dispatch.main();
    // The queued work uses only what it captured: the main scheduler is looked up beforehand, and
    // `this` is merely carried along for the closure posted back. `before` shares the current
    // table, which is safe to read on another thread because a table never changes.
    mergeQueue_->post([this, alive, main, fresh = probed(std::move(scan.fresh)),
                       known = probed(std::move(scan.known)), kept = std::move(kept),
                       before = items_, after = std::move(after)]() mutable {
        std::shared_ptr<const ItemTable> merged =
            ScanMerge::merged(std::move(fresh), std::move(known), kept, before);
        // Both tables go back to the main thread, where the last of them is released.
        main->post([this, alive, merged = std::move(merged), before = std::move(before),
                    after = std::move(after)]() mutable {
            // Tested on the main thread, where the model is also destroyed, so it cannot disappear
            // between this test and the call.
            if (alive.expired()) return;
            applyScan(std::move(merged), after);
        });
    });
}

void MenuModel::applyScan(std::shared_ptr<const ItemTable> merged,
                          const std::function<void()>& after) {
    setItems(std::move(merged));
    // Compared only when it may differ: after new items, or after a move changed it.
    if (!hiddenFollowsItems_) {
        // The scan has the last word over a move. Say a hide added x to hiddenIDs_ but the rescan
        // brings equal items with x not possibly hidden: setItems keeps the old table, yet
        // finishMove cleared the flag, so the set is taken from the items again and x drops out.
        setListed(hiddenIDs_, items_->possiblyHidden());
        hiddenFollowsItems_ = true;
    }
    // No move can start during a scan, so these identities were already in the kept set this merge
    // received.
    recentlyMovedIDs_.clear();
    set(scanning_, false);
    writePermissionReport();
    if (after) after();
    // The menu bar changed while this scan was under way, perhaps after it was read: the
    // change is read now rather than lost.
    if (changedDuringScan_) {
        // Cleared before the refresh, so that a change arriving during the new scan can set it
        // again.
        changedDuringScan_ = false;
        refresh();
    }
}

void MenuModel::menuBarChanged() {
    if (scanning_) {
        changedDuringScan_ = true;
        return;
    }
    refresh();
}

void MenuModel::startPermissionMonitoring() {
    // The timer is a member: once the model is gone its ticks find nothing to call.
    permissionTimer_.start(platform_.dispatch.main(), permissionPollInterval, [this] {
        // refresh stores the new trust value, so the next tick finds no difference and stays
        // quiet.
        if (menuBar_.trusted() != trusted_) refresh();
    });
}

void MenuModel::stopPermissionMonitoring() { permissionTimer_.invalidate(); }

void MenuModel::refreshLoginState() { set(loginState_, loginService_->state()); }

void MenuModel::permissions() {
    set(trusted_, menuBar_.trusted());
    menuBar_.openTrustSettings();
}

// --- Item actions ---------------------------------------------------------------------

VisibleItems MenuModel::visible() const {
    // The cached places are indexes into items_, valid only for the inputs they were computed
    // from. setItems and setListed discard them, so any new input to the listing must be changed
    // through one of those two.
    if (!visiblePlaces_) {
        // Without items there is nothing to collate: a panel that opens before its first
        // scan need not load the collation tables for an empty list.
        visiblePlaces_ = std::make_shared<const VisibleItems::Places>(
            items_->size() == 0
                ? VisibleItems::Places{}
                : ItemLogic::listPlaces(items_->records(), query_, hiddenOnly_, hiddenIDs_,
                                        favorites_, listingCache_));
    }
    // Table and places are handed over as a pair, so the indexes keep matching their items after
    // items_ is replaced.
    return VisibleItems(items_, visiblePlaces_);
}

bool MenuModel::isHidden(const MenuBarItem& item) const {
    // Looks at the model's set rather than the item's own record, so a successful move shows
    // before the rescan has confirmed it.
    return hiddenIDs_.contains(item.record.id);
}

std::string MenuModel::applicationPath() const { return platform_.process.bundlePath(); }

std::string MenuModel::applicationIdentifier() const {
    return platform_.process.bundleIdentifier().value_or("unknown");
}

void MenuModel::open(const MenuBarItem& item) { openItem(item, false); }

void MenuModel::openMenu(const MenuBarItem& item) { openItem(item, true); }

void MenuModel::openItem(const MenuBarItem& item, bool menu) {
    // A new revision during a move would make finishMove discard the move's answer, and movingID_
    // would then never be cleared.
    if (movingID_) return;
    const Uuid revision = newRevision();
    actionRevision_ = revision;
    lastAction_ = "open-menu";
    set(error_, std::nullopt);
    writePermissionReport();
    if (dismiss) dismiss();

    std::weak_ptr<const bool> alive = alive_;
    auto opened = [this, alive, revision](std::optional<std::string> message) {
        // If item A is opened and then B, a late answer for A no longer matches and cannot
        // overwrite B's error.
        if (alive.expired() || actionRevision_ != revision) return;
        set(error_, std::move(message));
        writePermissionReport();
    };
    if (menu) {
        menuBar_.openMenu(item, std::move(opened));
    } else {
        menuBar_.open(item, std::move(opened));
    }
}

void MenuModel::toggleVisibility(const MenuBarItem& item) {
    if (!trusted_ || scanning_ || movingID_) return;
    // Its backend cannot move this one: said, not pretended.
    if (item.hidingUnavailable) {
        set(error_, item.hidingUnavailable);
        return;
    }
    const std::string id = item.record.id;
    // The direction is decided now and travels with the post, so a later change of hiddenIDs_
    // cannot reverse the request.
    const bool wasHidden = hiddenIDs_.contains(id);

    const Uuid revision = newRevision();
    actionRevision_ = revision;
    lastAction_ = wasHidden ? "show" : "hide";
    set(movingID_, id);
    set(error_, std::nullopt);
    writePermissionReport();

    // The request usually comes from a click in the panel that is about to close: the
    // click's handler returns before anything closes. A plain post, so that a turn that
    // never comes leaves no suspended work behind.
    std::weak_ptr<const bool> alive = alive_;
    // The item is captured by copy, since the table it came from may be replaced before this runs.
    platform_.dispatch.main().post([this, alive, item, hide = !wasHidden, revision] {
        if (!alive.expired()) start(moveItem(item, hide, revision));
    });
}

// Item and revision are taken by value so that they live in the coroutine's frame: the closure
// that started it may be gone before the menu bar answers.
Task<void> MenuModel::moveItem(MenuBarItem item, bool hide, Uuid revision) {
    if (visibilityChangeStarting) {
        if (std::optional<std::string> refusal = visibilityChangeStarting()) {
            // visibilityChangeFinished is not called on this path, as the menu bar was never
            // asked.
            finishMove(revision, item.record.id, hide, std::move(refusal));
            co_return;
        }
    }
    std::weak_ptr<const bool> alive = alive_;
    std::optional<std::string> message = co_await menuBar_.setHidden(item, hide, ownStatusItem_);
    // After the suspension the model may be gone, so no member may be read before this test;
    // `alive` itself lives in the coroutine's frame.
    if (alive.expired()) co_return;
    finishMove(revision, item.record.id, hide, std::move(message));
    if (visibilityChangeFinished) visibilityChangeFinished();
}

void MenuModel::finishMove(const Uuid& revision, const std::string& id, bool hide,
                           std::optional<std::string> message) {
    if (actionRevision_ != revision) return;
    if (!message) {
        // Success is applied at once, ahead of the rescan: with {a} hidden, hiding b gives {a, b}
        // and showing a gives an empty set. The edit is made on a copy so that setListed can see a
        // difference and notify.
        IdentitySet hidden = hiddenIDs_;
        if (hide) {
            hidden.insert(id);
        } else {
            hidden.erase(id);
        }
        setListed(hiddenIDs_, std::move(hidden));
        hiddenFollowsItems_ = false;
    }
    // Recorded for failed moves too, so the next merge keeps the item whatever the outcome was.
    recentlyMovedIDs_.insert(id);
    set(movingID_, std::nullopt);

    // The outcome is shown only once the list reflects it.
    std::weak_ptr<const bool> alive = alive_;
    refresh([this, alive, revision, hide, message = std::move(message)] {
        // With movingID_ cleared, the user may have opened an item during the rescan; that newer
        // action and its error then stand.
        if (alive.expired() || actionRevision_ != revision) return;
        // A hide without a message becomes "hide-confirmed", a show with one "show-failed".
        lastAction_ = std::string(hide ? "hide" : "show") + (message ? "-failed" : "-confirmed");
        set(error_, message);
        writePermissionReport();
    });
}

void MenuModel::favorite(const std::string& id) {
    IdentitySet favorites = favorites_;
    // erase tells whether the identity was there: if so it is now removed, if not it is added.
    if (!favorites.erase(id)) favorites.insert(id);
    setListed(favorites_, std::move(favorites));
    if (persistenceEnabled_) saveFavorites();
}

void MenuModel::saveFavorites() {
    // A failed save only sets the error; the changed favourites stay in memory.
    if (auto failure =
            IdentitySetFile::write(storage_.url(favoritesFileName), favorites_, platform_.random)) {
        set(error_, withPrefix(favoritesSaveFailed, *failure));
    }
}

// --- Settings actions -------------------------------------------------------------------

void MenuModel::setLanguage(AppLanguage language) {
    if (persistenceEnabled_ && languagePreferences_) {
        // Saved before it is applied: on failure the old language stays in use and languageChanged
        // is not called.
        if (auto failure = languagePreferences_->save(language)) {
            set(error_, withPrefix(languageSaveFailed, *failure));
            return;
        }
    }
    set(language_, language);
    // Called even when the language was already the chosen one, a case in which set() notifies
    // nobody.
    if (languageChanged) languageChanged();
}

Task<void> MenuModel::setLaunchAtLogin(bool enabled) {
    if (changingLogin_) co_return;
    set(changingLogin_, true);
    set(error_, std::nullopt);

    // Held here so that both outlive the model while the service works.
    std::weak_ptr<const bool> alive = alive_;
    std::shared_ptr<LoginItemManaging> service = loginService_;
    std::optional<PlatformError> failure = co_await service->setEnabled(enabled);
    if (alive.expired()) co_return;

    // Only a failure writes error_; it was cleared before the service was asked.
    if (failure) set(error_, withPrefix(loginChangeFailed, *failure));
    set(changingLogin_, false);
    // Whatever the service now reports, not what was asked for.
    set(loginState_, service->state());
}

void MenuModel::openLoginSettings() { loginService_->openSettings(); }

// --- Diagnostics ----------------------------------------------------------------------

void MenuModel::writePermissionReport() {
    if (!persistenceEnabled_) return;
    PermissionFacts facts;
    facts.trusted = trusted_;
    facts.discoveredItemCount = items_->size();
    for (const MenuBarItem& item : items()) {
        // Counts the items the menu bar reports as placed, so it never exceeds the discovered
        // count: 12 items with 9 placed are written as 12 and 9.
        if (menuBar_.isPlaced(item)) ++facts.matchedWindowCount;
    }
    facts.lastAction = lastAction_;
    facts.lastActionMessage = error_.value_or("");
    facts.hiddenItemCount = hiddenIDs_.size();
    // The failure goes through set(), which notifies observers but writes no further report, so a
    // failing disk cannot cause a loop here.
    if (auto failure =
            report_.write(storage_.url(PermissionReport::fileName), facts, platform_.random)) {
        set(error_, withPrefix(reportSaveFailed, *failure));
    }
}

}  // namespace velomar
