/*
 * Hands out the scenario's screens and tells registered callbacks of changes. notify() snapshots
 * the tokens and posts one main-scheduler task per token; each task looks its callback up again
 * and runs it after leaving the world data.
 */
#include "simulator/SimScreens.h"

#include "simulator/SimWorldState.h"

namespace velomar::sim {

SimScreens::SimScreens(std::shared_ptr<const SimWorldState> world, Scheduler& main)
    : world_(std::move(world)), main_(main) {}

std::vector<Screen> SimScreens::screens() const {
    return world_->with([](SimWorldData& d) { return d.scenario.screens; });
}

ObserverToken SimScreens::addScreenParametersObserver(std::function<void()> observer) {
    return world_->with([&](SimWorldData& d) {
        // The counter also numbers status items, so tokens are distinct but need not be
        // consecutive.
        const ObserverToken token = d.nextKey++;
        d.screenObservers.emplace(token, std::move(observer));
        return token;
    });
}

void SimScreens::removeObserver(ObserverToken token) {
    // Destroyed outside the lock: what the observer captured may call back in.
    std::function<void()> removed;
    world_->with([&](SimWorldData& d) {
        auto it = d.screenObservers.find(token);
        if (it == d.screenObservers.end()) return;
        removed = std::move(it->second);
        d.screenObservers.erase(it);
    });
}

void SimScreens::notify() {
    const auto tokens = world_->with([](SimWorldData& d) {
        std::vector<ObserverToken> t;
        for (const auto& [token, observer] : d.screenObservers) t.push_back(token);
        return t;
    });
    for (const auto token : tokens) {
        // The task captures the world and not this object, so it can still run after the
        // SimScreens is destroyed.
        main_.post([world = world_, token] {
            // Looked up at delivery: an observer removed meanwhile hears nothing.
            auto observer = world->with([&](SimWorldData& d) -> std::function<void()> {
                auto it = d.screenObservers.find(token);
                return it == d.screenObservers.end() ? nullptr : it->second;
            });
            // This is a copy called outside with(), so the observer may remove itself or call
            // screens() while it runs.
            if (observer) observer();
        });
    }
}

}  // namespace velomar::sim
