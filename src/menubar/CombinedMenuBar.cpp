/*
 * Presents several menu bars as one by tagging each listed item with the index of the part it came
 * from. Items go out through wrapped(), which puts the part's own handle inside a PartHandle, and
 * come back through route(), which takes it out again so that a part sees only handles it made. A
 * scan fans out to the parts that need reading, fills in the rest from last_, and merges the
 * answers by part index. changed_ and last_ carry state from one scan to the next, and alive_
 * tells late completions whether this object still exists.
 */
#include "menubar/CombinedMenuBar.h"

#include <algorithm>
#include <utility>

namespace velomar {

namespace {

// A part's handle, with the part that made it.
class PartHandle final : public MenuBarItemHandle {
public:
    PartHandle(std::size_t part, std::shared_ptr<const MenuBarItemHandle> inner)
        : part(part), inner(std::move(inner)) {}
    // The part index is compared first, so an inner handle is only compared with one from the same
    // part. The pointer check covers shared handles and two null ones; sameAs is reached only when
    // both exist.
    bool sameAs(const MenuBarItemHandle& other) const override {
        const auto* routed = dynamic_cast<const PartHandle*>(&other);
        if (routed == nullptr || routed->part != part) return false;
        if (routed->inner == inner) return true;
        return inner != nullptr && routed->inner != nullptr && inner->sameAs(*routed->inner);
    }
    const std::size_t part;
    const std::shared_ptr<const MenuBarItemHandle> inner;
};

}  // namespace

// last_ takes its size from the member parts_, which is declared earlier and so already filled;
// the parameter has been moved from by then.
CombinedMenuBar::CombinedMenuBar(std::vector<MenuBar*> parts, Scheduler& main)
    : parts_(std::move(parts)), main_(main), last_(parts_.size()) {
    for (std::size_t part = 0; part < parts_.size(); ++part) {
        parts_[part]->setChangeHandler([this, part] {
            // Recorded before the handler runs, so a scan started from inside it already reads
            // this part. Repeated reports before a scan collapse into one entry.
            changed_.insert(part);
            if (changeHandler_) changeHandler_();
        });
    }
}

CombinedMenuBar::~CombinedMenuBar() {
    // The parts outlive this object and their handlers capture `this`, so they must be cleared
    // here.
    for (MenuBar* part : parts_) part->setChangeHandler(nullptr);
}

std::optional<CombinedMenuBar::Routed> CombinedMenuBar::route(const MenuBarItem& item) const {
    // The cast gives null both for an item without a handle and for a handle of another type.
    const auto* handle = dynamic_cast<const PartHandle*>(item.handle.get());
    if (handle == nullptr || handle->part >= parts_.size()) return std::nullopt;
    MenuBarItem inner = item;
    inner.handle = handle->inner;
    return Routed{handle->part, std::move(inner)};
}

MenuBarItem CombinedMenuBar::wrapped(std::size_t part, MenuBarItem item) const {
    // An item's own reason wins. A part's reason is added only while some other part can hide: if
    // part 0 can and part 1 cannot, part 1's items carry its reason. When no part can, the reason
    // stays with the whole menu bar.
    if (!item.hidingUnavailable && hidingUnavailableReason() == std::nullopt)
        item.hidingUnavailable = parts_[part]->hidingUnavailableReason();
    item.handle = std::make_shared<PartHandle>(part, std::move(item.handle));
    return item;
}

bool CombinedMenuBar::trusted() {
    return std::all_of(parts_.begin(), parts_.end(), [](MenuBar* part) { return part->trusted(); });
}

void CombinedMenuBar::openTrustSettings() {
    // Opens settings for the first part still lacking permission only; once that is granted, a
    // further call reaches the next one.
    for (MenuBar* part : parts_) {
        if (!part->trusted()) {
            part->openTrustSettings();
            return;
        }
    }
}

void CombinedMenuBar::scan(std::vector<MenuBarItem> known, ScanCompletion done) {
    // What this scan reads: the parts that changed, else (the user asked) all of them; and
    // any part never read.
    std::set<std::size_t> reading = std::exchange(changed_, {});
    if (reading.empty()) {
        for (std::size_t part = 0; part < parts_.size(); ++part) reading.insert(part);
    }
    for (std::size_t part = 0; part < parts_.size(); ++part) {
        if (!last_[part]) reading.insert(part);
    }

    struct Pending {
        std::vector<MenuBarItem> known;
        std::vector<std::vector<std::size_t>> knownOf;  // by part: indexes into `known`
        std::vector<std::vector<MenuBarItem>> fresh;
        std::vector<std::vector<MenuBarItem>> reread;
        std::size_t waiting = 0;
        ScanCompletion done;
    };
    auto pending = std::make_shared<Pending>();
    pending->knownOf.resize(parts_.size());
    pending->fresh.resize(parts_.size());
    pending->reread.resize(parts_.size());
    pending->done = std::move(done);
    // Items no part made (none should come) stay as they are.
    std::vector<std::vector<MenuBarItem>> knownByPart(parts_.size());
    // route() copies the item, so `known` keeps its entries in place and knownOf remembers where
    // each part's answers belong. With items of parts 0, 1, 0, knownOf[0] is {0, 2} and knownOf[1]
    // is {1}.
    for (std::size_t i = 0; i < known.size(); ++i) {
        if (auto routed = route(known[i])) {
            pending->knownOf[routed->part].push_back(i);
            knownByPart[routed->part].push_back(std::move(routed->item));
        }
    }
    pending->known = std::move(known);
    // Set to the full count before any part is asked, so the first answer cannot complete the scan
    // while others are due.
    pending->waiting = reading.size();

    std::weak_ptr<const bool> alive = alive_;
    const auto finish = [this, alive, pending] {
        // The liveness test comes first because the rest uses `this`; only the last part to answer
        // goes on to merge.
        if (alive.expired() || --pending->waiting > 0) return;
        Scan result;
        for (std::size_t part = 0; part < parts_.size(); ++part) {
            for (MenuBarItem& item : pending->fresh[part])
                result.fresh.push_back(wrapped(part, std::move(item)));
            const std::vector<std::size_t>& indexes = pending->knownOf[part];
            // Answers pair with indexes by position, which relies on a part keeping the order of
            // its known items. If it returns fewer, the remaining entries stay as they were passed
            // in.
            for (std::size_t k = 0; k < indexes.size() && k < pending->reread[part].size(); ++k)
                pending->known[indexes[k]] = wrapped(part, std::move(pending->reread[part][k]));
        }
        result.known = std::move(pending->known);
        pending->done(std::move(result));
    };

    for (std::size_t part = 0; part < parts_.size(); ++part) {
        if (reading.contains(part)) {
            // Relies on completions arriving later than the call: with only part 0 being read, an
            // immediate answer would merge before the loop had filled in part 1.
            parts_[part]->scan(std::move(knownByPart[part]),
                               [this, alive, pending, part, finish](Scan scan) {
                                   if (alive.expired()) return;
                                   // Copied before the move below, and kept unwrapped, so that its
                                   // handles match the routed items a later reread works on.
                                   last_[part] = scan.fresh;
                                   pending->fresh[part] = std::move(scan.fresh);
                                   pending->reread[part] = std::move(scan.known);
                                   finish();
                               });
            continue;
        }
        // Unchanged since its last scan: its last answer, the known items read from it.
        pending->fresh[part] = *last_[part];
        pending->reread[part] = Scan::reread(*last_[part], std::move(knownByPart[part]));
    }
    if (reading.empty()) main_.post([finish] { finish(); });
}

bool CombinedMenuBar::isAlive(const MenuBarItem& item) const {
    // An item that no part made counts as not running, and likewise as not placed below.
    auto routed = route(item);
    return routed && parts_[routed->part]->isAlive(routed->item);
}

bool CombinedMenuBar::isPlaced(const MenuBarItem& item) const {
    auto routed = route(item);
    return routed && parts_[routed->part]->isPlaced(routed->item);
}

Duration CombinedMenuBar::openDelay() const {
    Duration longest = Duration::zero();
    for (const MenuBar* part : parts_) longest = std::max(longest, part->openDelay());
    return longest;
}

void CombinedMenuBar::open(const MenuBarItem& item, OpenCompletion done) {
    // An item no part made goes to the first, which answers for it as for any it lost.
    auto routed = route(item);
    if (!routed) {
        parts_.front()->open(item, std::move(done));
        return;
    }
    // The routed item is local to this call, so the reference the part receives ends when its
    // open() returns.
    parts_[routed->part]->open(routed->item, std::move(done));
}

void CombinedMenuBar::openMenu(const MenuBarItem& item, OpenCompletion done) {
    auto routed = route(item);
    if (!routed) {
        parts_.front()->openMenu(item, std::move(done));
        return;
    }
    parts_[routed->part]->openMenu(routed->item, std::move(done));
}

Task<std::optional<std::string>> CombinedMenuBar::setHidden(const MenuBarItem& item, bool hide,
                                                            StatusItemRef protecting) {
    auto routed = route(item);
    if (!routed) co_return co_await parts_.front()->setHidden(item, hide, std::move(protecting));
    // The routed item lives in the coroutine frame, so the reference stays valid until the part's
    // task finishes.
    co_return co_await parts_[routed->part]->setHidden(routed->item, hide, std::move(protecting));
}

std::optional<std::string> CombinedMenuBar::hidingUnavailableReason() const {
    std::optional<std::string> first;
    for (const MenuBar* part : parts_) {
        auto reason = part->hidingUnavailableReason();
        // One part that can hide is enough to make hiding available; otherwise the earliest part's
        // reason speaks for all.
        if (!reason) return std::nullopt;
        if (!first) first = std::move(reason);
    }
    return first;
}

void CombinedMenuBar::setChangeHandler(std::function<void()> handler) {
    changeHandler_ = std::move(handler);
}

}  // namespace velomar
