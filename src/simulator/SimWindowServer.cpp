#include "simulator/SimWindowServer.h"

#include "simulator/SimWorldState.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace velomar::sim {

namespace {

// One window of the list as it stands under the lock; the name points into the desktop's data
// (or at a literal), so collecting the list copies no text.
struct Description {
    WindowID id;
    ProcessID pid;
    Rect frame;
    std::int64_t layer;
    std::optional<std::string_view> ownerName;
    const std::vector<std::string>* omitKeys = nullptr;
};

Value describe(const Description& w) {
    const auto omitted = [&](std::string_view key) {
        return w.omitKeys != nullptr &&
               std::find(w.omitKeys->begin(), w.omitKeys->end(), key) != w.omitKeys->end();
    };
    // Put in the keys' sorted order, so every insertion lands at the end.
    ValueDictionary d;
    const auto put = [&](std::string_view key, Value value) {
        if (!omitted(key)) d.emplace(key, std::move(value));
    };
    put(window_key::bounds, dictionaryFromRect(w.frame));
    put(window_key::layer, Value(w.layer));
    put(window_key::number, Value(std::int64_t{w.id}));
    if (w.ownerName) put(window_key::ownerName, Value(std::string(*w.ownerName)));
    put(window_key::ownerPID, Value(std::int64_t{w.pid}));
    return Value(std::move(d));
}

std::optional<std::string_view> nameOf(const SimWorldData& d, ProcessID pid) {
    if (pid == d.scenario.self.pid) return std::string_view("Velomar");
    const auto* app = d.findApp(pid);
    if (app == nullptr || !app->setup.name) return std::nullopt;
    return *app->setup.name;
}

// Calls `f` with every window, front to back: higher layers first, the menu bar right to left.
// The ordinary windows are kept in layer order, so the status windows go in where their layer
// begins (ahead of ordinary windows on the same layer), and the list needs no sorting.
template <typename F>
void forEachWindow(const SimWorldData& d, F&& f) {
    const auto& others = d.otherWindows;
    const auto statusLayerBegins = std::partition_point(
        others.begin(), others.end(),
        [](const auto& entry) { return entry.second.layer > statusWindowLayer; });
    const auto ordinary = [&](auto from, auto to) {
        for (auto it = from; it != to; ++it) {
            const auto& [id, w] = *it;
            f(Description{
                id, w.pid, w.frame, w.layer,
                w.ownerName ? std::optional<std::string_view>(*w.ownerName) : nameOf(d, w.pid),
                &w.omitKeys});
        }
    };
    ordinary(others.begin(), statusLayerBegins);
    for (const auto& w : d.menuBar) {
        const auto owner = d.windowOwner(w);
        f(Description{w.id, owner, w.frame, statusWindowLayer, nameOf(d, owner)});
    }
    for (const auto& [id, w] : d.lifted) {
        const auto owner = d.windowOwner(w);
        f(Description{id, owner, w.frame, statusWindowLayer, nameOf(d, owner)});
    }
    ordinary(statusLayerBegins, others.end());
}

std::size_t windowCount(const SimWorldData& d) {
    return d.menuBar.size() + d.lifted.size() + d.otherWindows.size();
}

bool onAnyScreen(const SimWorldData& d, const Rect& frame) {
    const double top = d.primaryTop();
    for (const auto& s : d.scenario.screens) {
        if (s.frame.flipped(top).intersects(frame)) return true;
    }
    return false;
}

}  // namespace

SimWindowServer::SimWindowServer(std::shared_ptr<const SimWorldState> world)
    : world_(std::move(world)) {}

std::optional<Value> SimWindowServer::copyWindowInfo(std::uint32_t option, WindowID relativeTo) {
    return world_->with([&](SimWorldData& d) -> std::optional<Value> {
        if (d.scenario.faults.windowServerUnavailable) return std::nullopt;
        const bool onScreenOnly =
            (option & (window_list_option::onScreenOnly | window_list_option::onScreenAboveWindow |
                       window_list_option::onScreenBelowWindow)) != 0;
        const bool above = (option & window_list_option::onScreenAboveWindow) != 0;
        const bool below = (option & window_list_option::onScreenBelowWindow) != 0;
        const bool including = (option & window_list_option::includingWindow) != 0;
        // Above / below a window: the part of the list in front of or behind it.
        std::optional<std::size_t> pivot;
        if (above || below) {
            std::size_t position = 0;
            forEachWindow(d, [&](const Description& w) {
                if (!pivot && w.id == relativeTo) pivot = position;
                ++position;
            });
        }
        ValueArray list;
        list.reserve(windowCount(d));
        std::size_t position = 0;
        forEachWindow(d, [&](const Description& w) {
            const std::size_t at = position++;
            if (pivot) {
                if (at == *pivot && !including) return;
                if (above && at > *pivot) return;
                if (below && at < *pivot) return;
            }
            if ((option & window_list_option::excludeDesktopElements) != 0 && w.layer < 0) return;
            if (onScreenOnly && !onAnyScreen(d, w.frame)) return;
            list.push_back(describe(w));
        });
        return Value(std::move(list));
    });
}

std::optional<Value> SimWindowServer::createDescriptionFromArray(
    std::span<const WindowID> windows) {
    return world_->with([&](SimWorldData& d) -> std::optional<Value> {
        if (d.scenario.faults.windowServerUnavailable) return std::nullopt;
        std::unordered_map<WindowID, Description> asked;
        asked.reserve(windows.size());
        const std::unordered_set<WindowID> ids(windows.begin(), windows.end());
        forEachWindow(d, [&](const Description& w) {
            if (ids.contains(w.id)) asked.emplace(w.id, w);
        });
        ValueArray list;
        list.reserve(windows.size());
        for (const WindowID id : windows) {
            if (auto it = asked.find(id); it != asked.end()) list.push_back(describe(it->second));
        }
        return Value(std::move(list));
    });
}

}  // namespace velomar::sim
