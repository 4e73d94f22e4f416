#include "macos/discovery/MenuBarWindow.h"

#include "macos/rules/MacItemRules.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace velomar {

namespace {

constexpr std::string_view controlCenter = "com.apple.controlcenter";

// Bundle identifiers are reverse-domain ASCII, and no non-ASCII letter lower-cases into the one
// identifier we compare with, so an ASCII fold decides the same as a full Unicode one.
bool isControlCenter(std::string_view bundleIdentifier) {
    return std::ranges::equal(bundleIdentifier, controlCenter, [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
    });
}

const Value* find(const ValueDictionary& dict, std::string_view key) {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

std::optional<MenuBarWindow> decodeEntry(const ValueDictionary& dict) {
    const Value* number = find(dict, window_key::number);
    const Value* owner = find(dict, window_key::ownerPID);
    const Value* bounds = find(dict, window_key::bounds);
    const Value* layer = find(dict, window_key::layer);
    if (!number || !owner || !bounds || !layer) return std::nullopt;

    auto id = number->uint32();
    auto pid = owner->int32();
    auto frame = rectFromDictionary(*bounds);
    auto level = layer->int64();
    if (!id || !pid || !frame || !level) return std::nullopt;
    return MenuBarWindow{*id, *pid, *frame, *level};
}

}  // namespace

std::vector<MenuBarWindow> MenuBarWindow::snapshot(WindowServer& server) {
    // Not restricted to on-screen windows: icons pushed off every screen must be found too.
    return decode(server.copyWindowInfo(window_list_option::excludeDesktopElements, nullWindowID));
}

std::optional<MenuBarWindow> MenuBarWindow::read(WindowServer& server, WindowID id) {
    if (id == nullWindowID) return std::nullopt;
    const std::array<WindowID, 1> ids{id};
    for (const MenuBarWindow& window : decode(server.createDescriptionFromArray(ids))) {
        if (window.id == id) return window;
    }
    return std::nullopt;
}

std::vector<MenuBarWindow> MenuBarWindow::decode(const std::optional<Value>& list) {
    std::vector<MenuBarWindow> windows;
    if (!list) return windows;
    const ValueArray* entries = list->array();
    if (!entries) return windows;
    // The list reads as dictionaries or not at all, as an array bridged to [[String: Any]].
    if (!std::ranges::all_of(*entries, [](const Value& v) { return v.dictionary() != nullptr; })) {
        return windows;
    }
    windows.reserve(entries->size());
    for (const Value& entry : *entries) {
        if (auto window = decodeEntry(*entry.dictionary())) windows.push_back(*window);
    }
    return windows;
}

std::set<ProcessID> MenuBarWindow::hostPIDs(const std::vector<RunningApplicationRef>& apps) {
    std::set<ProcessID> hosts;
    for (const RunningApplicationRef& app : apps) {
        if (!app) continue;
        auto bundle = app->bundleIdentifier();
        if (bundle && isControlCenter(*bundle)) hosts.insert(app->processIdentifier());
    }
    return hosts;
}

std::optional<MenuBarWindow> MenuBarWindow::match(const std::optional<Rect>& frame,
                                                  ProcessID ownerPID,
                                                  const std::set<ProcessID>& hosts,
                                                  const std::vector<MenuBarWindow>& windows) {
    std::optional<MenuBarWindow> found;
    for (const MenuBarWindow& w : windows) {
        if (!MacItemRules::matchesStatusWindow(frame, w.frame, w.pid, ownerPID, hosts, w.layer)) {
            continue;
        }
        // A second fit makes the match ambiguous: never guess by list order.
        if (found) return std::nullopt;
        found = w;
    }
    return found;
}

}  // namespace velomar
