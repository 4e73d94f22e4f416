#include "platform/sim/SimWindowServer.h"

#include "platform/sim/SimWorldState.h"

#include <algorithm>

namespace velomar::sim {

namespace {

struct Description {
    WindowID id;
    ProcessID pid;
    Rect frame;
    std::int64_t layer;
    std::optional<std::string> ownerName;
    const std::vector<std::string>* omitKeys = nullptr;
};

Value describe(const Description& w) {
    ValueDictionary d{
        {std::string(window_key::number), Value(std::int64_t{w.id})},
        {std::string(window_key::ownerPID), Value(std::int64_t{w.pid})},
        {std::string(window_key::bounds), dictionaryFromRect(w.frame)},
        {std::string(window_key::layer), Value(w.layer)},
    };
    if (w.ownerName) d.emplace(std::string(window_key::ownerName), Value(*w.ownerName));
    if (w.omitKeys != nullptr) {
        for (const auto& key : *w.omitKeys) d.erase(key);
    }
    return Value(std::move(d));
}

std::optional<std::string> nameOf(SimWorldData& d, ProcessID pid) {
    if (pid == d.scenario.self.pid) return std::string("Velomar");
    const auto* app = d.findApp(pid);
    return app == nullptr ? std::nullopt : app->setup.name;
}

// Every window, front to back: higher layers first, the menu bar right to left.
std::vector<Description> allWindows(SimWorldData& d) {
    std::vector<Description> all;
    for (const auto& w : d.menuBar) {
        const auto owner = d.windowOwner(w);
        all.push_back({w.id, owner, w.frame, statusWindowLayer, nameOf(d, owner)});
    }
    for (const auto& [id, w] : d.lifted) {
        const auto owner = d.windowOwner(w);
        all.push_back({id, owner, w.frame, statusWindowLayer, nameOf(d, owner)});
    }
    for (const auto& [id, w] : d.otherWindows) {
        all.push_back({id, w.pid, w.frame, w.layer, w.ownerName ? w.ownerName : nameOf(d, w.pid),
                       &w.omitKeys});
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Description& a, const Description& b) { return a.layer > b.layer; });
    return all;
}

bool onAnyScreen(const SimWorldData& d, const Rect& frame) {
    const double top = d.primaryTop();
    for (const auto& s : d.scenario.screens) {
        const Rect ws(s.frame.minX(), top - s.frame.maxY(), s.frame.width(), s.frame.height());
        if (ws.intersects(frame)) return true;
    }
    return false;
}

}  // namespace

SimWindowServer::SimWindowServer(std::shared_ptr<const SimWorldState> world)
    : world_(std::move(world)) {}

std::optional<Value> SimWindowServer::copyWindowInfo(std::uint32_t option, WindowID relativeTo) {
    return world_->with([&](SimWorldData& d) -> std::optional<Value> {
        if (d.scenario.faults.windowServerUnavailable) return std::nullopt;
        auto all = allWindows(d);
        const bool onScreenOnly =
            (option & (window_list_option::onScreenOnly | window_list_option::onScreenAboveWindow |
                       window_list_option::onScreenBelowWindow)) != 0;
        // Above / below a window: the part of the list in front of or behind it.
        auto pivot = std::find_if(all.begin(), all.end(),
                                  [&](const Description& w) { return w.id == relativeTo; });
        const bool relative =
            pivot != all.end() && (option & (window_list_option::onScreenAboveWindow |
                                             window_list_option::onScreenBelowWindow)) != 0;
        std::vector<Description> chosen;
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (relative) {
                const bool including = (option & window_list_option::includingWindow) != 0;
                if (it == pivot && !including) continue;
                if ((option & window_list_option::onScreenAboveWindow) != 0 && it > pivot) continue;
                if ((option & window_list_option::onScreenBelowWindow) != 0 && it < pivot) continue;
            }
            if ((option & window_list_option::excludeDesktopElements) != 0 && it->layer < 0) {
                continue;
            }
            if (onScreenOnly && !onAnyScreen(d, it->frame)) continue;
            chosen.push_back(*it);
        }
        ValueArray list;
        for (const auto& w : chosen) list.push_back(describe(w));
        return Value(std::move(list));
    });
}

std::optional<Value> SimWindowServer::createDescriptionFromArray(
    std::span<const WindowID> windows) {
    return world_->with([&](SimWorldData& d) -> std::optional<Value> {
        if (d.scenario.faults.windowServerUnavailable) return std::nullopt;
        const auto all = allWindows(d);
        ValueArray list;
        for (const WindowID id : windows) {
            auto it = std::find_if(all.begin(), all.end(),
                                   [id](const Description& w) { return w.id == id; });
            if (it != all.end()) list.push_back(describe(*it));
        }
        return Value(std::move(list));
    });
}

}  // namespace velomar::sim
