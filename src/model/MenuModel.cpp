#include "model/MenuModel.h"

#include "discovery/ScreenGeometry.h"
#include "settings/IdentitySetFile.h"
#include "rules/ItemLogic.h"
#include "settings/SystemLoginItem.h"

#include <unordered_map>
#include <utility>

namespace velomar {

namespace {

constexpr std::string_view favoritesSaveFailed = "Favoriler kaydedilemedi: ";
constexpr std::string_view reportSaveFailed = "İzin tanı kaydı yazılamadı: ";
constexpr std::string_view languageSaveFailed = "Ayar kaydedilemedi: ";
constexpr std::string_view loginChangeFailed = "Başlangıç ayarı değiştirilemedi: ";

std::string withPrefix(std::string_view prefix, const PlatformError& failure) {
    return std::string(prefix) + failure.localizedDescription;
}

}  // namespace

MenuModel::MenuModel(Platform& platform, VelomarStorage& storage, bool persistenceEnabled,
                     std::shared_ptr<LoginItemManaging> loginService,
                     std::optional<std::filesystem::path> languageURL)
    : platform_(platform),
      storage_(storage),
      language_(AppLanguage::systemDefault(platform.process.preferredLanguages())),
      persistenceEnabled_(persistenceEnabled),
      report_(platform.process, platform.codeSigning) {
    trusted_ = platform_.accessibility.isProcessTrusted();
    actionRevision_ = newRevision();

    service_ = std::make_unique<AccessibilityService>(platform_);
    queue_ = platform_.dispatch.makeSerialQueue(std::string(workQueueLabel));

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
        language_ = languagePreferences_->load();
        favorites_ = IdentitySetFile::read(storage_.url(favoritesFileName));
        writePermissionReport();
    }
}

MenuModel::~MenuModel() = default;

ChangeSignal::Connection MenuModel::observe(std::function<void()> observer) {
    return observers_.connect(std::move(observer));
}

template <typename T, typename U>
void MenuModel::set(T& field, U&& value) {
    if (field == value) return;
    field = std::forward<U>(value);
    changed();
}

void MenuModel::setShowingSettings(bool showing) { set(showingSettings_, showing); }
void MenuModel::setQuery(std::string query) { set(query_, std::move(query)); }
void MenuModel::setHiddenOnly(bool hiddenOnly) { set(hiddenOnly_, hiddenOnly); }
void MenuModel::setError(std::optional<std::string> message) { set(error_, std::move(message)); }

Uuid MenuModel::newRevision() { return Uuid::random(platform_.random); }

// --- Refresh cycle -------------------------------------------------------------------

void MenuModel::refresh(std::function<void()> after) {
    set(trusted_, platform_.accessibility.isProcessTrusted());
    writePermissionReport();

    if (!trusted_) {
        set(items_, std::vector<DiscoveredItem>{});
        if (after) after();
        return;
    }
    if (scanning_ || movingID_) return;
    set(scanning_, true);

    std::vector<RunningApplicationRef> apps = platform_.workspace.runningApplications();
    ScreenGeometry geometry = ScreenGeometry::of(platform_.screens.screens());
    IdentitySet kept = hiddenIDs_;
    kept.insert(recentlyMovedIDs_.begin(), recentlyMovedIDs_.end());

    AccessibilityService* service = service_.get();
    Scheduler* main = &platform_.dispatch.main();
    std::weak_ptr<const bool> alive = alive_;
    queue_->post([this, service, main, alive, apps = std::move(apps),
                  geometry = std::move(geometry), kept = std::move(kept), cached = items_,
                  after = std::move(after)]() mutable {
        // Work queue: only the service and the captured values from here on.
        std::vector<DiscoveredItem> fresh = service->scan(apps, geometry.screens, geometry.notches);
        std::vector<DiscoveredItem> updated;
        updated.reserve(cached.size());
        for (const DiscoveredItem& item : cached) {
            updated.push_back(service->updatingGeometry(item, geometry.screens, geometry.notches));
        }
        main->post([this, alive, fresh = std::move(fresh), updated = std::move(updated),
                    kept = std::move(kept), after = std::move(after)]() mutable {
            if (alive.expired()) return;
            applyScan(std::move(fresh), std::move(updated), kept, after);
        });
    });
}

void MenuModel::applyScan(std::vector<DiscoveredItem> fresh, std::vector<DiscoveredItem> updated,
                          const IdentitySet& kept, const std::function<void()>& after) {
    set(items_, ItemLogic::mergeDiscovered(
                    fresh, updated, kept,
                    [](const DiscoveredItem& item) -> const std::string& { return item.record.id; },
                    [](const DiscoveredItem& item) {
                        return item.owner != nullptr && !item.owner->isTerminated();
                    }));
    IdentitySet hidden;
    for (const DiscoveredItem& item : items_) {
        if (item.record.possiblyHidden) hidden.insert(item.record.id);
    }
    set(hiddenIDs_, std::move(hidden));
    recentlyMovedIDs_.clear();
    set(scanning_, false);
    writePermissionReport();
    if (after) after();
}

void MenuModel::startPermissionMonitoring() {
    // The timer is a member: once the model is gone its ticks find nothing to call.
    permissionTimer_.start(platform_.dispatch.main(), permissionPollInterval, [this] {
        if (platform_.accessibility.isProcessTrusted() != trusted_) refresh();
    });
}

void MenuModel::stopPermissionMonitoring() { permissionTimer_.invalidate(); }

void MenuModel::refreshLoginState() { set(loginState_, loginService_->state()); }

void MenuModel::permissions() {
    set(trusted_, platform_.accessibility.isProcessTrusted());
    platform_.workspace.openURL(std::string(accessibilitySettingsURL));
}

// --- Item actions ---------------------------------------------------------------------

std::vector<DiscoveredItem> MenuModel::visible() const {
    std::vector<ItemRecord> records;
    records.reserve(items_.size());
    for (const DiscoveredItem& item : items_) records.push_back(item.record);
    std::vector<ItemRecord> shown =
        ItemLogic::list(records, query_, hiddenOnly_, hiddenIDs_, favorites_, listingCache_);

    std::unordered_map<std::string_view, const DiscoveredItem*> byID;
    byID.reserve(items_.size());
    for (const DiscoveredItem& item : items_)
        byID.try_emplace(item.record.id, &item);  // first wins

    std::vector<DiscoveredItem> rows;
    rows.reserve(shown.size());
    for (const ItemRecord& record : shown) {
        if (auto found = byID.find(record.id); found != byID.end()) rows.push_back(*found->second);
    }
    return rows;
}

bool MenuModel::isHidden(const DiscoveredItem& item) const {
    return hiddenIDs_.contains(item.record.id);
}

std::string MenuModel::applicationPath() const { return platform_.process.bundlePath(); }

std::string MenuModel::applicationIdentifier() const {
    return platform_.process.bundleIdentifier().value_or("unknown");
}

void MenuModel::open(const DiscoveredItem& item) {
    if (movingID_) return;
    const Uuid revision = newRevision();
    actionRevision_ = revision;
    lastAction_ = "open-menu";
    set(error_, std::nullopt);
    writePermissionReport();
    if (dismiss) dismiss();

    AccessibilityService* service = service_.get();
    Scheduler* main = &platform_.dispatch.main();
    std::weak_ptr<const bool> alive = alive_;
    queue_->postAfter(
        openMenuDelay, [this, service, main, alive, revision, element = item.element] {
            std::optional<std::string> message = service->press(element);
            main->post([this, alive, revision, message = std::move(message)]() mutable {
                if (alive.expired() || actionRevision_ != revision) return;
                set(error_, std::move(message));
                writePermissionReport();
            });
        });
}

void MenuModel::toggleVisibility(const DiscoveredItem& item) {
    if (!trusted_ || scanning_ || movingID_ || !changeVisibility) return;
    const std::string id = item.record.id;
    const bool wasHidden = hiddenIDs_.contains(id);
    const bool hide = !wasHidden;

    const Uuid revision = newRevision();
    actionRevision_ = revision;
    lastAction_ = wasHidden ? "show" : "hide";
    set(movingID_, id);
    set(error_, std::nullopt);
    writePermissionReport();

    std::weak_ptr<const bool> alive = alive_;
    // A copy: the mover may replace the installed closure while it runs.
    VisibilityChanger mover = changeVisibility;
    mover(item, hide, [this, alive, revision, id, hide](std::optional<std::string> message) {
        if (alive.expired()) return;
        finishMove(revision, id, hide, std::move(message));
    });
}

void MenuModel::finishMove(const Uuid& revision, const std::string& id, bool hide,
                           std::optional<std::string> message) {
    if (actionRevision_ != revision) return;
    if (!message) {
        IdentitySet hidden = hiddenIDs_;
        if (hide) {
            hidden.insert(id);
        } else {
            hidden.erase(id);
        }
        set(hiddenIDs_, std::move(hidden));
    }
    recentlyMovedIDs_.insert(id);
    set(movingID_, std::nullopt);

    // The outcome is shown only once the list reflects it.
    std::weak_ptr<const bool> alive = alive_;
    refresh([this, alive, revision, hide, message = std::move(message)] {
        if (alive.expired() || actionRevision_ != revision) return;
        lastAction_ = std::string(hide ? "hide" : "show") + (message ? "-failed" : "-confirmed");
        set(error_, message);
        writePermissionReport();
    });
}

void MenuModel::favorite(const std::string& id) {
    IdentitySet favorites = favorites_;
    if (!favorites.erase(id)) favorites.insert(id);
    set(favorites_, std::move(favorites));
    if (persistenceEnabled_) saveFavorites();
}

void MenuModel::saveFavorites() {
    if (auto failure =
            IdentitySetFile::write(storage_.url(favoritesFileName), favorites_, platform_.random)) {
        set(error_, withPrefix(favoritesSaveFailed, *failure));
    }
}

// --- Settings actions -------------------------------------------------------------------

void MenuModel::setLanguage(AppLanguage language) {
    if (persistenceEnabled_ && languagePreferences_) {
        if (auto failure = languagePreferences_->save(language)) {
            set(error_, withPrefix(languageSaveFailed, *failure));
            return;
        }
    }
    set(language_, language);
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
    facts.discoveredItemCount = items_.size();
    for (const DiscoveredItem& item : items_) {
        if (item.windowID) ++facts.matchedWindowCount;
    }
    facts.lastAction = lastAction_;
    facts.lastActionMessage = error_.value_or("");
    facts.hiddenItemCount = hiddenIDs_.size();
    if (auto failure =
            report_.write(storage_.url(PermissionReport::fileName), facts, platform_.random)) {
        set(error_, withPrefix(reportSaveFailed, *failure));
    }
}

}  // namespace velomar
