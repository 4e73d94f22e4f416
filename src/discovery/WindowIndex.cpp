#include "discovery/WindowIndex.h"

#include "platform/WindowServer.h"
#include "rules/ItemLogic.h"

#include <algorithm>
#include <cmath>

namespace velomar {

namespace {

// Matching wants the centres less than 3 points apart. The band we search is a little wider, so
// that rounding in the subtraction can never make it miss a window the exact test accepts; every
// candidate in the band still goes through the exact rule.
constexpr double bandHalfWidth = 3.0;
double bandSlack(double x) { return 1.0 + std::abs(x) * 1e-9; }

}  // namespace

WindowIndex::WindowIndex(std::vector<MenuBarWindow> windows) : windows_(std::move(windows)) {
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        const MenuBarWindow& w = windows_[i];
        byNumber_.try_emplace({w.id, w.pid}, i);
        // Only status-layer windows with a real centre can ever match; leaving NaN out also
        // keeps the sort below well defined.
        if (w.layer != statusWindowLayer || !std::isfinite(w.frame.midX())) continue;
        byPID_[w.pid].push_back(i);
    }
    for (auto& [pid, indices] : byPID_) {
        std::ranges::stable_sort(indices, {},
                                 [this](std::size_t i) { return windows_[i].frame.midX(); });
    }
}

bool WindowIndex::collect(const Rect& frame, ProcessID pid, ProcessID ownerPID,
                          const std::set<ProcessID>& hosts,
                          std::optional<std::size_t>& found) const {
    auto group = byPID_.find(pid);
    if (group == byPID_.end()) return true;
    const std::vector<std::size_t>& indices = group->second;
    const double x = frame.midX();
    const double reach = bandHalfWidth + bandSlack(x);
    auto midX = [this](std::size_t i) { return windows_[i].frame.midX(); };
    auto it = std::ranges::lower_bound(indices, x - reach, {}, midX);
    for (; it != indices.end() && midX(*it) <= x + reach; ++it) {
        const MenuBarWindow& w = windows_[*it];
        if (!ItemLogic::matchesStatusWindow(frame, w.frame, w.pid, ownerPID, hosts, w.layer)) {
            continue;
        }
        if (found) return false;
        found = *it;
    }
    return true;
}

std::optional<MenuBarWindow> WindowIndex::match(const std::optional<Rect>& frame,
                                                ProcessID ownerPID,
                                                const std::set<ProcessID>& hosts) const {
    if (!frame || !std::isfinite(frame->midX())) return std::nullopt;
    std::optional<std::size_t> found;
    if (!collect(*frame, ownerPID, ownerPID, hosts, found)) return std::nullopt;
    for (ProcessID host : hosts) {
        if (host == ownerPID) continue;  // already searched as the owner
        if (!collect(*frame, host, ownerPID, hosts, found)) return std::nullopt;
    }
    if (!found) return std::nullopt;
    return windows_[*found];
}

std::optional<MenuBarWindow> WindowIndex::find(WindowID id, ProcessID pid) const {
    auto it = byNumber_.find({id, pid});
    if (it == byNumber_.end()) return std::nullopt;
    return windows_[it->second];
}

}  // namespace velomar
