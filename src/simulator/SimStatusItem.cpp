/*
 * Forwards calls on a status item and its button to the entry stored under their key in the
 * desktop's `ownItems`. Getters and setters go through onItem(), which takes the desktop from a
 * weak pointer and looks the key up again on each call, so a handle neither keeps the desktop
 * alive nor holds a pointer into it. Once either is gone, setters do nothing and getters return an
 * empty, false or zero value. Destroying the item removes its window and entry.
 */
#include "simulator/SimStatusItem.h"

#include "simulator/SimStatusBar.h"
#include "simulator/SimWorldState.h"

namespace velomar::sim {

namespace {

// Runs `f` on the item's state if both the desktop and the item still exist.
template <typename F, typename R = std::invoke_result_t<F, OwnItemState&, SimWorldData&>>
std::optional<R> onItem(const std::weak_ptr<const SimWorldState>& weak, std::uint64_t key, F f) {
    // The locked pointer is held until the call ends, so the desktop cannot be destroyed between
    // this check and the use of its data.
    auto world = weak.lock();
    if (!world) return std::nullopt;
    return world->with([&](SimWorldData& d) -> std::optional<R> {
        auto it = d.ownItems.find(key);
        if (it == d.ownItems.end()) return std::nullopt;
        return f(it->second, d);
    });
}

}  // namespace

SimStatusBarButton::SimStatusBarButton(std::weak_ptr<const SimWorldState> world, std::uint64_t key)
    : world_(std::move(world)), key_(key) {}

void SimStatusBarButton::setImage(std::optional<Image> image) {
    onItem(world_, key_, [&](OwnItemState& s, SimWorldData& d) {
        s.image = image;
        d.changed(desktop_change::windows);
        // `R` is deduced from the callback and std::optional<void> is not allowed, so a setter's
        // callback has to return some value; it is ignored.
        return 0;
    });
}

void SimStatusBarButton::setTitle(const std::string& title) {
    onItem(world_, key_, [&](OwnItemState& s, SimWorldData& d) {
        s.title = title;
        d.changed(desktop_change::windows);
        return 0;
    });
}

void SimStatusBarButton::setEnabled(bool enabled) {
    onItem(world_, key_, [&](OwnItemState& s, SimWorldData& d) {
        s.enabled = enabled;
        d.changed(desktop_change::windows);
        return 0;
    });
}

// Both are part of what the status window shows a person and a screen reader, so
// whoever draws the windows hears of them.
void SimStatusBarButton::setToolTip(const std::string& toolTip) {
    onItem(world_, key_, [&](OwnItemState& s, SimWorldData& d) {
        // Unchanged text returns before changed(), so setting the same text again notifies nobody.
        if (s.toolTip == toolTip) return 0;
        s.toolTip = toolTip;
        d.changed(desktop_change::windows);
        return 0;
    });
}

void SimStatusBarButton::setAccessibilityLabel(const std::string& label) {
    onItem(world_, key_, [&](OwnItemState& s, SimWorldData& d) {
        if (s.accessibilityLabel == label) return 0;
        s.accessibilityLabel = label;
        d.changed(desktop_change::windows);
        return 0;
    });
}

void SimStatusBarButton::setAction(std::function<void()> action) {
    // The replaced action is destroyed outside the lock.
    onItem(world_, key_, [&](OwnItemState& s, SimWorldData&) {
        // After the swap the parameter holds the old action and dies with it, once onItem() has
        // returned. Destroying captured objects under the lock could run code that calls back into
        // the desktop.
        std::swap(s.action, action);
        return 0;
    });
}

std::string SimStatusBarButton::title() const {
    return onItem(world_, key_, [](OwnItemState& s, SimWorldData&) { return s.title; })
        .value_or("");
}

bool SimStatusBarButton::isEnabled() const {
    return onItem(world_, key_, [](OwnItemState& s, SimWorldData&) { return s.enabled; })
        .value_or(false);
}

std::string SimStatusBarButton::toolTip() const {
    return onItem(world_, key_, [](OwnItemState& s, SimWorldData&) { return s.toolTip; })
        .value_or("");
}

std::string SimStatusBarButton::accessibilityLabel() const {
    return onItem(world_, key_, [](OwnItemState& s, SimWorldData&) { return s.accessibilityLabel; })
        .value_or("");
}

std::optional<Rect> SimStatusBarButton::windowFrame() const {
    // The result is an optional inside an optional: the outer one is empty without a desktop or
    // item, the inner one without a window. The return below folds both into one.
    auto frame = onItem(world_, key_, [](OwnItemState& s, SimWorldData& d) -> std::optional<Rect> {
        const auto* w = d.window(s.window);
        if (w == nullptr) return std::nullopt;
        // Window-server (top-left origin) to AppKit (bottom-left origin).
        return w->frame.flipped(d.primaryTop());
    });
    return frame ? *frame : std::nullopt;
}

SimStatusItem::SimStatusItem(std::weak_ptr<const SimWorldState> world, std::uint64_t key,
                             bool hasButton)
    : world_(std::move(world)), key_(key) {
    // Reads the member `world_`, because the parameter `world` has already been moved from.
    if (hasButton) button_ = std::make_unique<SimStatusBarButton>(world_, key_);
}

SimStatusItem::~SimStatusItem() {
    if (auto world = world_.lock()) {
        // Moved out so the action is destroyed outside the lock.
        std::function<void()> action;
        world->with([&](SimWorldData& d) {
            auto it = d.ownItems.find(key_);
            if (it == d.ownItems.end()) return;
            action = std::move(it->second.action);
            // The window goes before the entry, since its id is read through `it`, which erase()
            // invalidates.
            d.removeWindow(it->second.window);
            d.ownItems.erase(it);
        });
    }
}

double SimStatusItem::length() const {
    return onItem(world_, key_, [](OwnItemState& s, SimWorldData&) { return s.length; })
        .value_or(0);
}

void SimStatusItem::setLength(double length) {
    onItem(world_, key_, [&](OwnItemState& s, SimWorldData& d) {
        s.length = length;
        // The entry keeps the length as given, so length() returns it unchanged, while the window
        // gets the width derived from it. setWindowWidth() reports the change itself.
        d.setWindowWidth(s.window, SimStatusBar::widthFor(length));
        return 0;
    });
}

}  // namespace velomar::sim
