#pragma once

#include "platform/Scheduler.h"
#include "simulator/DesktopChange.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace velomar::sim {

// Tells the desktop's observers, on the main scheduler, what changed. Changes
// announced from any thread between two main-scheduler turns reach every observer
// as one call, so a burst (a relayout moving twenty windows, a drag's stream of
// events) costs one repaint.
//
// Thread safety: every method may be called from any thread. `main` must outlive
// the notifier while anyone is subscribed.
class SimNotifier : public std::enable_shared_from_this<SimNotifier> {
public:
    using Observer = std::function<void(DesktopChanges)>;
    using Token = std::uint64_t;

    explicit SimNotifier(Scheduler& main) : main_(main) {}

    Token subscribe(Observer observer);
    // After this returns the observer is not called again, unless it is the one
    // running right now on the main scheduler.
    void unsubscribe(Token token);
    bool hasObservers() const;

    // Queues a delivery on the main scheduler unless one is already on its way.
    void announce(DesktopChanges changes);

    Scheduler& main() const { return main_; }

private:
    struct Entry {
        Observer observer;
        std::atomic<bool> active{true};
    };

    void deliver();

    Scheduler& main_;
    mutable std::mutex mutex_;
    std::map<Token, std::shared_ptr<Entry>> observers_;
    Token nextToken_ = 1;
    std::atomic<DesktopChanges> pending_{0};
    std::atomic<bool> posted_{false};
};

// An observer's hold on the desktop's notifications; dropping it unsubscribes.
class DesktopSubscription {
public:
    DesktopSubscription() = default;
    DesktopSubscription(std::weak_ptr<SimNotifier> notifier, SimNotifier::Token token)
        : notifier_(std::move(notifier)), token_(token) {}
    ~DesktopSubscription() { reset(); }
    DesktopSubscription(DesktopSubscription&& other) noexcept
        : notifier_(std::move(other.notifier_)), token_(other.token_) {
        other.token_ = 0;
    }
    DesktopSubscription& operator=(DesktopSubscription&& other) noexcept {
        if (this != &other) {
            reset();
            notifier_ = std::move(other.notifier_);
            token_ = other.token_;
            other.token_ = 0;
        }
        return *this;
    }
    DesktopSubscription(const DesktopSubscription&) = delete;
    DesktopSubscription& operator=(const DesktopSubscription&) = delete;

    void reset() {
        if (auto notifier = notifier_.lock(); notifier && token_ != 0) {
            notifier->unsubscribe(token_);
        }
        notifier_.reset();
        token_ = 0;
    }
    bool active() const { return token_ != 0 && !notifier_.expired(); }

private:
    std::weak_ptr<SimNotifier> notifier_;
    SimNotifier::Token token_ = 0;
};

}  // namespace velomar::sim
