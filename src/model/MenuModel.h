#pragma once

#include "menubar/MenuBar.h"
#include "menubar/MenuBarItem.h"
#include "model/ChangeSignal.h"
#include "model/ItemTable.h"
#include "model/PermissionReport.h"
#include "model/RepeatingTimer.h"
#include "model/Uuid.h"
#include "model/VisibleItems.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/StatusBar.h"
#include "platform/Task.h"
#include "rules/ItemRecord.h"
#include "rules/ListingCache.h"
#include "settings/AppLanguage.h"
#include "settings/LanguagePreferences.h"
#include "settings/LoginItemManaging.h"
#include "settings/LoginState.h"
#include "settings/VelomarStorage.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velomar {

// The one model and controller behind the panel: everything the views show, the
// refresh cycle that rescans the menu bar, the permission poll, and the user's item
// and settings actions. It reaches the menu bar only through the MenuBar seam.
//
// Threads: construct, use and destroy it on the main thread. Its state is touched
// there only; the menu bar answers scans, opens and moves later, on the main thread.
// Answers, posts and timer ticks that arrive after the model is gone do nothing.
//
// Overlapping work is refused, never queued: a refresh while scanning or moving, a
// move while scanning or moving, a second launch-at-login change. A late answer of
// an action that a newer one superseded is dropped (see actionRevision()).
//
// Messages for the user end up in error() as Turkish source text; views translate
// them with tr().
class MenuModel {
public:
    // Closes the panel.
    using DismissHandler = std::function<void()>;
    // Called after the language changed.
    using LanguageChangedHandler = std::function<void()>;
    // Called when a hide or show is about to ask the menu bar, so that nothing of ours
    // covers the menu bar while the icon moves. Answers absent to let the move go
    // ahead, else why it cannot (for the user): the menu bar is then not asked, and
    // the answer is the move's outcome.
    using VisibilityChangeStarting = std::function<std::optional<std::string>()>;
    // Called once the menu bar has answered a move that went ahead, after the model
    // took the answer in (the rescan that confirms it has started).
    using VisibilityChangeFinished = std::function<void()>;

    static constexpr std::string_view favoritesFileName = "favorites.json";
    static constexpr std::string_view languageFileName = "language.json";
    static constexpr std::string_view mergeQueueLabel = "app.velomar.scan-merge";
    static constexpr Duration permissionPollInterval = std::chrono::seconds(1);

    // `platform`, `menuBar` and `storage` must outlive the model. While it lives, the
    // model is the menu bar's change handler, and it removes whatever handler is there
    // when it goes: one model per menu bar at a time. Without a login service the model
    // uses the platform's. With persistence off nothing is read from or written to
    // disk; `languageURL` replaces the storage folder's language file.
    MenuModel(Platform& platform, MenuBar& menuBar, VelomarStorage& storage,
              bool persistenceEnabled = true,
              std::shared_ptr<LoginItemManaging> loginService = nullptr,
              std::optional<std::filesystem::path> languageURL = std::nullopt);
    ~MenuModel();
    MenuModel(const MenuModel&) = delete;
    MenuModel& operator=(const MenuModel&) = delete;

    // --- Observation -----------------------------------------------------------------
    // Called after every change of an observable property (every accessor below
    // except recentlyMovedIDs, actionRevision, lastAction and persistenceEnabled).
    [[nodiscard]] ChangeSignal::Connection observe(std::function<void()> observer);

    // --- State -------------------------------------------------------------------------
    AppLanguage language() const { return language_; }
    bool showingSettings() const { return showingSettings_; }
    LoginState loginState() const { return loginState_; }
    bool changingLogin() const { return changingLogin_; }
    // Every item known from the last applied scan, in merge order; one per identity.
    const std::vector<MenuBarItem>& items() const { return items_->items(); }
    const std::string& query() const { return query_; }
    bool hiddenOnly() const { return hiddenOnly_; }
    bool trusted() const { return trusted_; }
    bool scanning() const { return scanning_; }
    const std::optional<std::string>& error() const { return error_; }
    const IdentitySet& favorites() const { return favorites_; }
    const IdentitySet& hiddenIDs() const { return hiddenIDs_; }
    const std::optional<std::string>& movingID() const { return movingID_; }
    // Moved (or tried to) since the last applied scan; the next merge keeps them.
    const IdentitySet& recentlyMovedIDs() const { return recentlyMovedIDs_; }
    // Identity of the latest open, hide or show.
    const Uuid& actionRevision() const { return actionRevision_; }
    // "none", "open-menu", "hide", "show", "hide-confirmed", "show-failed", ...
    const std::string& lastAction() const { return lastAction_; }
    bool persistenceEnabled() const { return persistenceEnabled_; }

    // Set by the views.
    void setShowingSettings(bool showing);
    void setQuery(std::string query);
    void setHiddenOnly(bool hiddenOnly);
    void setError(std::optional<std::string> message);
    void clearError() { setError(std::nullopt); }

    // Installed by the shell.
    LanguageChangedHandler languageChanged;
    DismissHandler dismiss;
    VisibilityChangeStarting visibilityChangeStarting;
    VisibilityChangeFinished visibilityChangeFinished;

    // Velomar's own status item, which every hide and show keeps in view; set by the
    // shell once it has made it (absent until then, and where the status bar refused it).
    void setOwnStatusItem(StatusItemRef item) { ownStatusItem_ = std::move(item); }

    // The text in the current language.
    std::string tr(std::string_view turkishText) const { return language_.text(turkishText); }

    // --- Refresh cycle and permission --------------------------------------------------
    void refresh() { refresh(nullptr); }
    // Re-reads trust and, trusted and idle, rescans. Untrusted, the list empties and
    // `after` runs at once; refused while scanning or moving, `after` never runs.
    // Otherwise `after` runs on the main thread once the scan has been applied.
    void refresh(std::function<void()> after);
    // The menu bar changed on its own (the model listens from construction to
    // destruction): refreshes, or, while a scan is under way, once it has been applied
    // (one more scan, however many changes came meanwhile). A move ends with a refresh
    // of its own.
    void menuBarChanged();
    // A one-second trust poll on the main thread that refreshes when trust changes.
    void startPermissionMonitoring();
    void stopPermissionMonitoring();
    void refreshLoginState();
    // Re-reads trust and opens the settings where the user grants it.
    void permissions();

    // --- Item actions -------------------------------------------------------------------
    // The rows to show, in order. Worked out once after each change of what decides it
    // (the items, the query, the list choice, the hidden set, the favourites) and kept;
    // the snapshot stays valid after later changes.
    VisibleItems visible() const;
    bool isHidden(const MenuBarItem& item) const;
    bool hidingActive() const { return !hiddenIDs_.empty(); }
    // Absent where the menu bar lets Velomar hide items; else why it does not (Turkish
    // source text), and no row offers to hide or show.
    std::optional<std::string> hidingUnavailableReason() const {
        return menuBar_.hidingUnavailableReason();
    }
    std::string applicationPath() const;
    std::string applicationIdentifier() const;
    // Closes the panel and opens the item's menu once the menu bar's open delay has
    // passed.
    void open(const MenuBarItem& item);
    // Opens the menu the item keeps apart from its main action (MenuBar::openMenu).
    void openMenu(const MenuBarItem& item);
    // Hides a shown item or shows a hidden one through the menu bar, on the next turn
    // of the main thread (the click that asked returns first), between
    // visibilityChangeStarting and visibilityChangeFinished. An item its backend cannot
    // move (MenuBarItem::hidingUnavailable) is not tried: its reason becomes the error.
    void toggleVisibility(const MenuBarItem& item);
    // Adds the identity to the favourites or removes it, and saves them.
    void favorite(const std::string& id);

    // --- Settings actions ---------------------------------------------------------------
    void setLanguage(AppLanguage language);
    // Finishes on the main thread once the service has answered; a call while
    // another change is under way finishes at once and changes nothing.
    Task<void> setLaunchAtLogin(bool enabled);
    void openLoginSettings();

private:
    void openItem(const MenuBarItem& item, bool menu);
    template <typename T, typename U>
    void set(T& field, U&& value);
    // The same for a field that decides the visible rows.
    template <typename T, typename U>
    void setListed(T& field, U&& value);
    void setItems(std::shared_ptr<const ItemTable> items);
    void changed() { observers_.notify(); }

    Uuid newRevision();
    void mergeScan(MenuBar::Scan scan, IdentitySet kept, std::function<void()> after);
    void applyScan(std::shared_ptr<const ItemTable> merged, const std::function<void()>& after);
    // Asks the menu bar, between the shell's two handlers.
    Task<void> moveItem(MenuBarItem item, bool hide, Uuid revision);
    void finishMove(const Uuid& revision, const std::string& id, bool hide,
                    std::optional<std::string> message);
    void saveFavorites();
    void writePermissionReport();

    Platform& platform_;
    MenuBar& menuBar_;
    VelomarStorage& storage_;
    ChangeSignal observers_;

    AppLanguage language_;
    bool showingSettings_ = false;
    LoginState loginState_ = LoginState::disabled;
    bool changingLogin_ = false;
    std::shared_ptr<LoginItemManaging> loginService_;
    // Only built when it may be used: with persistence off even working out the
    // default path would create the storage folder.
    std::optional<LanguagePreferences> languagePreferences_;
    std::shared_ptr<const ItemTable> items_ = std::make_shared<const ItemTable>();
    std::string query_;
    bool hiddenOnly_ = false;
    bool trusted_ = false;
    bool scanning_ = false;
    bool changedDuringScan_ = false;
    std::optional<std::string> error_;
    IdentitySet favorites_;
    IdentitySet hiddenIDs_;
    // hiddenIDs_ is the possibly hidden set of items_, as the last scan left it.
    bool hiddenFollowsItems_ = false;
    std::optional<std::string> movingID_;
    IdentitySet recentlyMovedIDs_;
    StatusItemRef ownStatusItem_;
    // Collation data kept between listings: the panel lists the same items on
    // every keystroke. Main thread only, like `visible()` itself.
    mutable ListingCache listingCache_;
    // The places of the visible rows in items_; absent until asked for after a change.
    // ICU's default locale, which the order follows, is fixed for the life of the process.
    mutable std::shared_ptr<const VisibleItems::Places> visiblePlaces_;
    Uuid actionRevision_;
    std::string lastAction_ = "none";
    bool persistenceEnabled_;
    PermissionReport report_;
    RepeatingTimer permissionTimer_;
    // Merges large scans off the main thread. Destroying it drops what is pending and
    // waits for what runs; each answer holds alive_ weakly.
    std::unique_ptr<Scheduler> mergeQueue_;

    // Every closure that may outlive the model holds this weakly and does nothing
    // once it has expired. Last, so it expires first.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace velomar
