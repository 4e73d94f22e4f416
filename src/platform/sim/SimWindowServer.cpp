/*
 * Answers window list queries from the simulated desktop. Each query gathers the windows as small
 * descriptions in front-to-back order, picks those wanted and turns them into dictionaries, all
 * inside one `with` call, because the descriptions point into data that the lock protects. The
 * names put into the dictionaries are copies. A scenario fault can make the whole server
 * unavailable, which gives no value rather than an empty list.
 */
#include "platform/sim/SimWindowServer.h"

#include "platform/sim/SimWorldState.h"

#include <algorithm>
#include <optional>
#include <string_view>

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
    // Keys this window's dictionary leaves out; null leaves out none.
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
        if (!omitted(key)) d.emplace_hint(d.end(), key, std::move(value));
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
    // An unknown or unnamed owner gives no name, and `describe` then leaves the key out.
    if (app == nullptr || !app->setup.name) return std::nullopt;
    return *app->setup.name;
}

// Every window, front to back: higher layers first, the menu bar right to left.
std::vector<Description> allWindows(const SimWorldData& d) {
    std::vector<Description> all;
    all.reserve(d.menuBar.size() + d.lifted.size() + d.otherWindows.size());
    for (const auto& w : d.menuBar) {
        const auto owner = d.windowOwner(w);
        all.push_back({w.id, owner, w.frame, statusWindowLayer, nameOf(d, owner)});
    }
    for (const auto& [id, w] : d.lifted) {
        const auto owner = d.windowOwner(w);
        all.push_back({id, owner, w.frame, statusWindowLayer, nameOf(d, owner)});
    }
    for (const auto& [id, w] : d.otherWindows) {
        all.push_back(
            {id, w.pid, w.frame, w.layer,
             w.ownerName ? std::optional<std::string_view>(*w.ownerName) : nameOf(d, w.pid),
             &w.omitKeys});
    }
    // Stable, so windows of one layer keep the order they were gathered in: menu bar, then lifted,
    // then the others.
    std::stable_sort(all.begin(), all.end(),
                     [](const Description& a, const Description& b) { return a.layer > b.layer; });
    return all;
}

bool onAnyScreen(const SimWorldData& d, const Rect& frame) {
    const double top = d.primaryTop();
    for (const auto& s : d.scenario.screens) {
        // Turns the screen's bottom-up frame into the windows' top-down coordinates. With `top` at
        // 1080, a screen reaching from y 1080 up to 1980 becomes one from y -900 to 0.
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
        // Asking for windows above or below another also limits the list to windows on a screen,
        // even if that other window is not found.
        const bool onScreenOnly =
            (option & (window_list_option::onScreenOnly | window_list_option::onScreenAboveWindow |
                       window_list_option::onScreenBelowWindow)) != 0;
        // Above / below a window: the part of the list in front of or behind it.
        auto pivot = std::find_if(all.begin(), all.end(),
                                  [&](const Description& w) { return w.id == relativeTo; });
        // An unknown `relativeTo` leaves `relative` false, so the list is not cut at a window.
        const bool relative =
            pivot != all.end() && (option & (window_list_option::onScreenAboveWindow |
                                             window_list_option::onScreenBelowWindow)) != 0;
        ValueArray list;
        list.reserve(all.size());
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (relative) {
                const bool including = (option & window_list_option::includingWindow) != 0;
                // In a list A, B, C with B as the pivot, above keeps A and below keeps C; B itself
                // is kept only with includingWindow. Asking for both at once leaves at most B.
                if (it == pivot && !including) continue;
                if ((option & window_list_option::onScreenAboveWindow) != 0 && it > pivot) continue;
                if ((option & window_list_option::onScreenBelowWindow) != 0 && it < pivot) continue;
            }
            // Negative layers count as desktop elements here.
            if ((option & window_list_option::excludeDesktopElements) != 0 && it->layer < 0) {
                continue;
            }
            if (onScreenOnly && !onAnyScreen(d, it->frame)) continue;
            list.push_back(describe(*it));
        }
        return Value(std::move(list));
    });
}

std::optional<Value> SimWindowServer::createDescriptionFromArray(
    std::span<const WindowID> windows) {
    return world_->with([&](SimWorldData& d) -> std::optional<Value> {
        if (d.scenario.faults.windowServerUnavailable) return std::nullopt;
        const auto all = allWindows(d);
        ValueArray list;
        list.reserve(windows.size());
        // The answer follows the order of the ids asked for: an unknown id is skipped, so the list
        // can be shorter, and a repeated id is described again.
        for (const WindowID id : windows) {
            auto it = std::find_if(all.begin(), all.end(),
                                   [id](const Description& w) { return w.id == id; });
            if (it != all.end()) list.push_back(describe(*it));
        }
        return Value(std::move(list));
    });
}

}  // namespace velomar::sim
