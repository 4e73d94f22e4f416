#include "macos/discovery/WindowIndex.h"

#include "macos/rules/MacItemRules.h"
#include "macos/services/WindowServer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>

namespace velomar {

namespace {

// Matching wants the centres less than 3 points apart. The band we search is a little wider, so
// that rounding in the subtraction can never make it miss a window the exact test accepts; every
// candidate in the band still goes through the exact rule.
constexpr double bandHalfWidth = 3.0;
double bandSlack(double x) { return 1.0 + std::abs(x) * 1e-9; }

}  // namespace

WindowIndex::WindowIndex(std::vector<MenuBarWindow> windows) : windows_(std::move(windows)) {
    numbers_.reserve(windows_.size());
    for (std::uint32_t i = 0; i < windows_.size(); ++i) {
        const MenuBarWindow& w = windows_[i];
        numbers_.push_back({w.id, w.pid, i});
        // Only status-layer windows with a real centre can ever match; leaving NaN out also
        // keeps the sort below well defined.
        if (w.layer != statusWindowLayer || !std::isfinite(w.frame.midX())) continue;
        slots_.push_back({w.pid, w.frame.midX(), i});
    }
    std::ranges::sort(slots_, [](const Slot& a, const Slot& b) {
        return std::tie(a.pid, a.midX, a.index) < std::tie(b.pid, b.midX, b.index);
    });
    std::ranges::sort(numbers_, [](const Numbered& a, const Numbered& b) {
        return std::tie(a.id, a.pid, a.index) < std::tie(b.id, b.pid, b.index);
    });
}

bool WindowIndex::collect(const Rect& frame, ProcessID pid, ProcessID ownerPID,
                          const std::set<ProcessID>& hosts,
                          std::optional<std::uint32_t>& found) const {
    const double x = frame.midX();
    const double reach = bandHalfWidth + bandSlack(x);
    auto it = std::ranges::lower_bound(slots_, std::pair(pid, x - reach), std::less{},
                                       [](const Slot& s) { return std::pair(s.pid, s.midX); });
    for (; it != slots_.end() && it->pid == pid && it->midX <= x + reach; ++it) {
        const MenuBarWindow& w = windows_[it->index];
        if (!MacItemRules::matchesStatusWindow(frame, w.frame, w.pid, ownerPID, hosts, w.layer)) {
            continue;
        }
        if (found) return false;
        found = it->index;
    }
    return true;
}

std::optional<MenuBarWindow> WindowIndex::match(const std::optional<Rect>& frame,
                                                ProcessID ownerPID,
                                                const std::set<ProcessID>& hosts) const {
    if (!frame || !std::isfinite(frame->midX())) return std::nullopt;
    std::optional<std::uint32_t> found;
    if (!collect(*frame, ownerPID, ownerPID, hosts, found)) return std::nullopt;
    for (ProcessID host : hosts) {
        if (host == ownerPID) continue;  // already searched as the owner
        if (!collect(*frame, host, ownerPID, hosts, found)) return std::nullopt;
    }
    if (!found) return std::nullopt;
    return windows_[*found];
}

std::optional<MenuBarWindow> WindowIndex::find(WindowID id, ProcessID pid) const {
    auto it = std::ranges::lower_bound(numbers_, std::pair(id, pid), std::less{},
                                       [](const Numbered& n) { return std::pair(n.id, n.pid); });
    if (it == numbers_.end() || it->id != id || it->pid != pid) return std::nullopt;
    return windows_[it->index];
}

}  // namespace velomar
