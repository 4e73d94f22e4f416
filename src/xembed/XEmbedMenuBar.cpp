/*
 * Lists the icons docked in the system tray as menu bar items and turns opening an item into a
 * click on its icon. A scan is posted to the scheduler, builds items from the tray's present icons
 * and gives each a handle with its window id; later calls go back to the icon through that handle.
 * Posted scans and clicks hold a weak reference to alive_ and end without calling their completion
 * once this object is gone.
 */
#include "xembed/XEmbedMenuBar.h"

#include "menubar/MenuBarMessages.h"
#include "rules/ItemIdentity.h"
#include "xembed/XEmbedMessages.h"

#include <set>

namespace velomar::xembed {

namespace {

// What a listed item leads back to: its icon window, and what it showed, so that a rescan
// that found it unchanged changes no row.
class IconHandle final : public MenuBarItemHandle {
public:
    IconHandle(WindowId window, std::shared_ptr<const ImagePixels> picture)
        : window(window), picture(std::move(picture)) {}
    // Pictures are compared by pointer, not by pixels, so a new picture object counts as a change
    // even if it looks the same. Holding the shared pointer keeps the old address from being
    // reused meanwhile.
    bool sameAs(const MenuBarItemHandle& other) const override {
        const auto* icon = dynamic_cast<const IconHandle*>(&other);
        return icon != nullptr && icon->window == window && icon->picture == picture;
    }
    const WindowId window;
    const std::shared_ptr<const ImagePixels> picture;
};

// Null when the item has no handle or one of another type. The pointer is valid only as long as
// the item keeps its handle.
const IconHandle* handleOf(const MenuBarItem& item) {
    return dynamic_cast<const IconHandle*>(item.handle.get());
}

}  // namespace

XEmbedMenuBar::XEmbedMenuBar(SystemTray& tray, Scheduler& main, OwnerNaming naming,
                             std::optional<int> ownPid)
    : tray_(tray), main_(main), naming_(std::move(naming)), ownPid_(ownPid) {
    // Looks up changeHandler_ at the time of the change, so a handler set or replaced after
    // construction is the one called.
    tray_.setChangeHandler([this] {
        if (changeHandler_) changeHandler_();
    });
}

// The tray outlives this object and would otherwise keep a closure over a dead `this`.
XEmbedMenuBar::~XEmbedMenuBar() { tray_.setChangeHandler(nullptr); }

std::optional<XEmbedMenuBar::Owner> XEmbedMenuBar::ownerOf(int pid) {
    auto found = owners_.find(pid);
    if (found != owners_.end()) return found->second;
    std::optional<Owner> owner = naming_ ? naming_(pid) : std::nullopt;
    // An absent answer is stored too, so a process that cannot be named is not asked about again
    // while its icons stay.
    owners_.emplace(pid, owner);
    return owner;
}

std::vector<MenuBarItem> XEmbedMenuBar::items() {
    const std::vector<const SystemTray::Icon*> icons = tray_.icons();
    ItemIdentity identity;
    std::vector<MenuBarItem> result;
    result.reserve(icons.size());
    std::set<int> pids;
    for (const SystemTray::Icon* icon : icons) {
        // The test of ownPid_ comes first because two absent optionals compare equal: without it,
        // each icon with no process id would be skipped when no own id was given.
        if (ownPid_ && icon->pid == ownPid_) continue;
        std::optional<Owner> owner;
        if (icon->pid) {
            pids.insert(*icon->pid);
            owner = ownerOf(*icon->pid);
        }
        const std::string& instance = icon->wmClass.instance;
        const std::string& className = icon->wmClass.className;
        // The key prefers the instance and the shown name prefers the class: "player" and "Player"
        // give the key "player" and the name "Player". Each falls back to the other when empty.
        const std::string fallbackKey = !instance.empty() ? instance : className;
        const std::string fallbackName = !className.empty() ? className : instance;
        MenuBarItem item;
        item.record.application =
            owner && !owner->application.empty() ? owner->application : fallbackName;
        item.record.title = !icon->name.empty() ? icon->name : item.record.application;
        item.record.id =
            identity.next(owner && !owner->key.empty() ? owner->key : fallbackKey, itemID);
        item.hidingUnavailable = std::string(XEmbedMessages::hidingUnavailable);
        if (icon->picture) {
            Image image;
            image.pixels = icon->picture;
            item.icon = std::move(image);
        }
        // Holds the same picture pointer as the item's icon, which is what sameAs compares on the
        // next scan.
        item.handle = std::make_shared<IconHandle>(icon->window, icon->picture);
        result.push_back(std::move(item));
    }
    // A process id the icons no longer name may come back as another program's.
    std::erase_if(owners_, [&pids](const auto& entry) { return !pids.contains(entry.first); });
    return result;
}

void XEmbedMenuBar::scan(std::vector<MenuBarItem> known, ScanCompletion done) {
    std::weak_ptr<const bool> alive = alive_;
    main_.post([this, alive, known = std::move(known), done = std::move(done)]() mutable {
        // Must come before items(), which uses this object's members.
        if (alive.expired()) return;
        Scan result;
        result.fresh = items();
        result.known = Scan::reread(result.fresh, std::move(known));
        done(std::move(result));
    });
}

// Asks the tray anew, so an item from an old scan stops being alive as soon as its window is no
// longer found there.
bool XEmbedMenuBar::isAlive(const MenuBarItem& item) const {
    const IconHandle* handle = handleOf(item);
    return handle != nullptr && tray_.find(handle->window) != nullptr;
}

// A left click is the icon's main action; its menu, where it has one, is on the right
// button, which the row's chevron sends.
void XEmbedMenuBar::open(const MenuBarItem& item, OpenCompletion done) {
    click(item, 1, std::move(done));
}

void XEmbedMenuBar::openMenu(const MenuBarItem& item, OpenCompletion done) {
    click(item, 3, std::move(done));
}

void XEmbedMenuBar::click(const MenuBarItem& item, std::uint8_t button, OpenCompletion done) {
    const IconHandle* handle = handleOf(item);
    // The id is copied out now, since the item is only a reference and may be gone when the
    // delayed click runs.
    const std::optional<WindowId> window = handle ? std::optional(handle->window) : std::nullopt;
    std::weak_ptr<const bool> alive = alive_;
    // After the panel is gone: while it shows, it holds the pointer, and a click would be its.
    main_.postAfter(openMenuDelay, [this, alive, window, button, done = std::move(done)] {
        if (alive.expired()) return;
        // With a foreign handle there is no window: no click is sent, and the failure text arrives
        // after the same delay as a real answer.
        const bool clicked = window && tray_.click(*window, button);
        done(clicked ? std::nullopt : std::optional<std::string>(MenuBarMessages::openFailed));
    });
}

// Changes nothing and gives the same reason for any item, whether hiding or showing is asked for.
Task<std::optional<std::string>> XEmbedMenuBar::setHidden(const MenuBarItem&, bool, StatusItemRef) {
    // Finishes on the main thread and never inside the call.
    co_await sleepFor(main_, Duration::zero());
    co_return hidingUnavailableReason();
}

std::optional<std::string> XEmbedMenuBar::hidingUnavailableReason() const {
    return std::string(XEmbedMessages::hidingUnavailable);
}

}  // namespace velomar::xembed
