/*
 * Holds an application's identity as fixed at construction, while isTerminated looks up the live
 * state by pid on each call. The weak reference keeps this object from prolonging the world's
 * life.
 */
#include "simulator/SimRunningApplication.h"

#include "simulator/SimWorldState.h"

namespace velomar::sim {

SimRunningApplication::SimRunningApplication(std::weak_ptr<const SimWorldState> world,
                                             ProcessID pid,
                                             std::optional<std::string> bundleIdentifier,
                                             std::optional<std::string> localizedName,
                                             std::optional<Image> icon)
    : world_(std::move(world)),
      pid_(pid),
      bundleIdentifier_(std::move(bundleIdentifier)),
      localizedName_(std::move(localizedName)),
      icon_(std::move(icon)) {}

bool SimRunningApplication::isTerminated() const {
    auto world = world_.lock();
    if (!world) return true;  // the desktop itself is gone
    return world->with([this](SimWorldData& data) {
        // Answered before the lookup, so this process counts as running whatever findApp would
        // return for its pid.
        if (pid_ == data.scenario.self.pid) return false;
        const auto* app = data.findApp(pid_);
        // An unknown pid reads the same as an application that has quit.
        return app == nullptr || !app->running;
    });
}

}  // namespace velomar::sim
