#include "simulator/SimNotifier.h"

#include <vector>

namespace velomar::sim {

SimNotifier::Token SimNotifier::subscribe(Observer observer) {
    std::lock_guard lock(mutex_);
    const Token token = nextToken_++;
    auto entry = std::make_shared<Entry>();
    entry->observer = std::move(observer);
    observers_.emplace(token, std::move(entry));
    return token;
}

void SimNotifier::unsubscribe(Token token) {
    std::shared_ptr<Entry> removed;
    {
        std::lock_guard lock(mutex_);
        auto it = observers_.find(token);
        if (it == observers_.end()) return;
        removed = std::move(it->second);
        observers_.erase(it);
    }
    // A delivery that already copied the list must still skip it.
    removed->active = false;
}

bool SimNotifier::hasObservers() const {
    std::lock_guard lock(mutex_);
    return !observers_.empty();
}

void SimNotifier::announce(DesktopChanges changes) {
    if (changes == 0 || !hasObservers()) return;
    pending_.fetch_or(changes);
    if (posted_.exchange(true)) return;
    main_.post([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->deliver();
    });
}

void SimNotifier::deliver() {
    // Cleared before the changes are taken: one announced in between posts a new
    // delivery, which then finds nothing left and stays silent.
    posted_ = false;
    const DesktopChanges changes = pending_.exchange(0);
    if (changes == 0) return;
    std::vector<std::shared_ptr<Entry>> entries;
    {
        std::lock_guard lock(mutex_);
        entries.reserve(observers_.size());
        for (const auto& [token, entry] : observers_) entries.push_back(entry);
    }
    for (const auto& entry : entries) {
        if (entry->active) entry->observer(changes);
    }
}

}  // namespace velomar::sim
