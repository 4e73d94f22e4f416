#pragma once

#include "macos/services/MacPlatform.h"
#include "simulator/Scenario.h"
#include "simulator/SimDesktop.h"
#include "simulator/VirtualTime.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace velomar::test {

// A temporary folder, removed with everything in it when the holder goes.
class TemporaryFolder {
public:
    // Inside `base`, or the system's temporary folder when it is empty.
    explicit TemporaryFolder(const std::filesystem::path& base = {});
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A whole simulated desktop on virtual time, built from a few lines of scenario JSON:
//
//   SimWorld world(R"({"applications":[{"pid":101,"statusItems":[{"title":"Clock"}]}]})");
//   world.advance(200ms);
//   world.desktop.statusWindows();
//   SomeService service(world.platform);
//
// The Application Support folder is a fresh temporary folder (unless the scenario sets
// "self.applicationSupport", null included), removed afterwards.
class SimWorld {
public:
    explicit SimWorld(std::string_view scenarioJson = "{}");
    explicit SimWorld(sim::Scenario scenario);

    // Runs everything due within `duration` on every queue, then what is due at its end.
    void advance(std::chrono::nanoseconds duration);
    void runUntilIdle();
    TimePoint now() const { return time.now(); }

    // One-liners for the usual additions; both answer what they added.
    ProcessID addApp(std::string_view applicationJson);  // {"pid":7,"statusItems":[{}]}
    int addStatusItem(ProcessID pid, std::string_view statusItemJson = "{}");

    // Window-server frame of an application's status item window.
    Rect frameOf(ProcessID pid, int itemIndex = 0) const;
    std::filesystem::path supportFolder() const { return supportFolder_.path(); }

    sim::VirtualTime time;

private:
    TemporaryFolder supportFolder_;

public:
    sim::SimDesktop desktop;
    MacPlatform platform;

private:
    static sim::Scenario withSupportFolder(sim::Scenario scenario,
                                           const std::filesystem::path& folder);
};

}  // namespace velomar::test
