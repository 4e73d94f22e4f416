#include "macos/discovery/AccessibilityService.h"

#include "macos/discovery/MenuBarWindow.h"
#include "macos/discovery/WindowIndex.h"
#include "macos/rules/MacItemRules.h"
#include "rules/ItemIdentity.h"
#include "rules/TextSearch.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>
#include <utility>

namespace velomar {

namespace {

constexpr std::string_view untitledItem = "Menu item";
constexpr std::string_view unnamedOwnerKey = "app";
constexpr std::string_view unnamedApplication = "Application";

// The value of a successful copy, or null for an error or an absent value.
const Value* copied(const AXCopyResult& result) {
    if (result.error != AXError::success || !result.value) return nullptr;
    return &*result.value;
}

std::optional<std::string> copyString(Accessibility& ax, const ElementRef& element,
                                      std::string_view attribute) {
    AXCopyResult result = ax.copyAttributeValue(element, attribute);
    const Value* value = copied(result);
    if (!value || !value->string()) return std::nullopt;
    return *value->string();
}

ElementRef copyElement(Accessibility& ax, const ElementRef& element, std::string_view attribute) {
    AXCopyResult result = ax.copyAttributeValue(element, attribute);
    const Value* value = copied(result);
    if (!value || !value->element()) return nullptr;
    return *value->element();
}

// The children as elements, or nothing at all when any of them is something else.
std::vector<ElementRef> copyChildren(Accessibility& ax, const ElementRef& element) {
    AXCopyResult result = ax.copyAttributeValue(element, ax::children);
    const Value* value = copied(result);
    const ValueArray* array = value ? value->array() : nullptr;
    if (!array) return {};
    std::vector<ElementRef> children;
    children.reserve(array->size());
    for (const Value& child : *array) {
        const ElementRef* ref = child.element();
        if (!ref || !*ref) return {};
        children.push_back(*ref);
    }
    return children;
}

std::optional<AXValue> copyAXValue(Accessibility& ax, const ElementRef& element,
                                   std::string_view attribute) {
    AXCopyResult result = ax.copyAttributeValue(element, attribute);
    const Value* value = copied(result);
    if (!value || !value->axValue()) return std::nullopt;
    return *value->axValue();
}

// The frame Accessibility reports for an item: position and size, both boxed as the right type.
std::optional<Rect> copyFrame(Accessibility& ax, const ElementRef& element) {
    auto position = copyAXValue(ax, element, ax::position);
    if (!position) return std::nullopt;
    auto size = copyAXValue(ax, element, ax::size);
    if (!size) return std::nullopt;
    auto point = position->pointValue();
    auto extent = size->sizeValue();
    if (!point || !extent) return std::nullopt;
    return Rect(*point, *extent);
}

// The first of title, description and help that has more than white space, as read. All three
// are always asked for.
std::optional<std::string> copyTitle(Accessibility& ax, const ElementRef& element) {
    constexpr std::array attributes{ax::title, ax::description, ax::help};
    std::vector<std::string> texts;
    for (std::string_view attribute : attributes) {
        if (auto text = copyString(ax, element, attribute)) texts.push_back(std::move(*text));
    }
    for (std::string& text : texts) {
        if (!TextSearch::trimmed(text).empty()) return std::move(text);
    }
    return std::nullopt;
}

// What the scan needs to know about one application, asked once.
struct Owner {
    RunningApplicationRef app;
    ProcessID pid;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> name;
    std::optional<Image> icon;
};

}  // namespace

AccessibilityService::AccessibilityService(MacPlatform& platform)
    : accessibility_(platform.accessibility),
      windowServer_(platform.windowServer),
      process_(platform.process) {}

std::vector<DiscoveredItem> AccessibilityService::scan(
    const std::vector<RunningApplicationRef>& apps, const std::vector<Rect>& screens,
    const std::vector<Rect>& notches) {
    // One window-list query per scan, indexed once so that matching stays near-linear.
    const WindowIndex windows(MenuBarWindow::snapshot(windowServer_));
    const std::set<ProcessID> hosts = MenuBarWindow::hostPIDs(apps);

    std::erase_if(windowCache_, [](const auto& entry) {
        return !entry.second.owner || entry.second.owner->isTerminated();
    });

    const ProcessID ownPID = process_.processIdentifier();
    std::vector<DiscoveredItem> result;
    // Shared by every application of this scan: two instances of one application number their
    // items in one sequence.
    ItemIdentity identities;

    for (const RunningApplicationRef& app : apps) {
        if (!app) continue;
        const Owner owner{app, app->processIdentifier(), app->bundleIdentifier(),
                          app->localizedName(), app->icon()};
        if (owner.pid == ownPID) continue;
        if (!MacItemRules::includesMenuItems(owner.bundleIdentifier)) continue;

        ElementRef application = accessibility_.createApplication(owner.pid);
        if (!application) continue;
        // A hung application then fails each request after this long instead of stalling the
        // scan.
        accessibility_.setMessagingTimeout(application, scanTimeout);

        ElementRef extras = copyElement(accessibility_, application, ax::extrasMenuBar);
        if (!extras) continue;

        for (const ElementRef& child : copyChildren(accessibility_, extras)) {
            auto role = copyString(accessibility_, child, ax::role);
            if (!role || *role != ax::menuBarItemRole) continue;

            std::string title = copyTitle(accessibility_, child)
                                    .value_or(owner.name.value_or(std::string(untitledItem)));
            std::string identifier =
                copyString(accessibility_, child, ax::identifier).value_or(title);

            const std::string id = identities.next(
                owner.bundleIdentifier.value_or(owner.name.value_or(std::string(unnamedOwnerKey))),
                identifier);

            std::optional<Rect> frame = copyFrame(accessibility_, child);

            std::optional<MenuBarWindow> window = windows.match(frame, owner.pid, hosts);
            if (!window) {
                // Several windows fit (or none does): keep the one this item was tied to last
                // time, as long as it still exists for the same owner and process.
                auto cached = windowCache_.find(id);
                if (cached != windowCache_.end() && cached->second.owner == app) {
                    window = windows.find(cached->second.id, cached->second.host);
                }
            }

            std::optional<WindowID> windowID;
            std::optional<ProcessID> windowOwnerPID;
            if (window) {
                frame = window->frame;
                windowID = window->id;
                windowOwnerPID = window->pid;
                windowCache_.insert_or_assign(id, CachedWindow{app, window->id, window->pid});
            }

            const bool hidden = MacItemRules::possiblyHidden(frame, screens, notches);
            result.push_back(DiscoveredItem{
                ItemRecord{std::move(id), owner.name.value_or(std::string(unnamedApplication)),
                           std::move(title), hidden},
                child, owner.icon, frame, app, windowID, windowOwnerPID});
        }
    }
    return result;
}

std::optional<std::string> AccessibilityService::press(const ElementRef& element) {
    accessibility_.setMessagingTimeout(element, pressTimeout);
    // The element goes back to the scan's timeout on every way out.
    struct RestoreTimeout {
        Accessibility& ax;
        const ElementRef& element;
        ~RestoreTimeout() { ax.setMessagingTimeout(element, scanTimeout); }
    } restore{accessibility_, element};

    AXCopyResult names = accessibility_.copyActionNames(element);
    const Value* value = copied(names);
    const ValueArray* array = value ? value->array() : nullptr;
    if (!array || !std::ranges::all_of(*array, [](const Value& v) { return v.string(); })) {
        return std::string(unsupportedMessage);
    }
    auto offered = [array](std::string_view action) {
        return std::ranges::any_of(*array,
                                   [action](const Value& v) { return *v.string() == action; });
    };

    std::string_view action;
    if (offered(ax::pressAction)) {
        action = ax::pressAction;
    } else if (offered(ax::showMenuAction)) {
        action = ax::showMenuAction;
    } else {
        return std::string(unsupportedMessage);
    }

    // Only one action is ever performed: a failed press is not retried as show-menu.
    switch (accessibility_.performAction(element, action)) {
        case AXError::success:
            return std::nullopt;
        case AXError::cannotComplete:
            return std::string(unconfirmedMessage);
        default:
            return std::string(failedMessage);
    }
}

DiscoveredItem AccessibilityService::updatingGeometry(const DiscoveredItem& item,
                                                      const std::vector<Rect>& screens,
                                                      const std::vector<Rect>& notches) {
    if (!item.windowID) return item;
    auto window = MenuBarWindow::read(windowServer_, *item.windowID);
    if (!window) return item;
    if (!item.windowOwnerPID || window->pid != *item.windowOwnerPID) return item;
    if (!item.owner || item.owner->isTerminated()) return item;

    // The scan's window number and process are trusted as they are: no geometry test here.
    DiscoveredItem updated = item;
    updated.frame = window->frame;
    updated.record.possiblyHidden = MacItemRules::possiblyHidden(updated.frame, screens, notches);
    return updated;
}

}  // namespace velomar
