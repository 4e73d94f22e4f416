/*
 * Answers from the shared desktop data under its lock: the application list is built afresh on
 * each call, and an opened URL is recorded there.
 */
#include "simulator/SimWorkspace.h"

#include "simulator/SimRunningApplication.h"
#include "simulator/SimWorldState.h"

namespace velomar::sim {

SimWorkspace::SimWorkspace(std::shared_ptr<const SimWorldState> world) : world_(std::move(world)) {}

std::vector<RunningApplicationRef> SimWorkspace::runningApplications() const {
    return world_->with([&](SimWorldData& d) {
        // Reusing the object gives callers the same one on every call until the process id
        // changes.
        if (!self_ || self_->processIdentifier() != d.scenario.self.pid) {
            self_ = std::make_shared<SimRunningApplication>(world_, d.scenario.self.pid,
                                                            d.scenario.self.bundleIdentifier,
                                                            std::string("Velomar"), std::nullopt);
        }
        std::vector<RunningApplicationRef> apps{self_};
        for (const auto& app : d.apps) {
            // An application that has quit stays in `apps` with `running` false, so it must be
            // filtered out here.
            if (app.running && app.object) apps.push_back(app.object);
        }
        return apps;
    });
}

bool SimWorkspace::openURL(const std::string& url) {
    if (url.empty()) return false;
    world_->with([&](SimWorldData& d) {
        d.openedURLs.push_back(url);
        d.changed(desktop_change::urls);
    });
    return true;
}

}  // namespace velomar::sim
