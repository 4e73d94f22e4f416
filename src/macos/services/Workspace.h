#pragma once

#include "platform/Identifiers.h"
#include "platform/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velomar {

// A running (or ended) application. Two references are the same application
// exactly when they are the same object.
// Thread safety: may be queried from any thread.
class RunningApplication {
public:
    virtual ~RunningApplication() = default;

    virtual ProcessID processIdentifier() const = 0;
    virtual std::optional<std::string> bundleIdentifier() const = 0;
    virtual std::optional<std::string> localizedName() const = 0;
    virtual std::optional<Image> icon() const = 0;
    virtual bool isTerminated() const = 0;
};
using RunningApplicationRef = std::shared_ptr<const RunningApplication>;

// Running applications and URL opening.
// Thread safety: may be called from any thread.
class Workspace {
public:
    virtual ~Workspace() = default;

    virtual std::vector<RunningApplicationRef> runningApplications() const = 0;
    // Asks the system to open the URL; false when nothing could open it.
    virtual bool openURL(const std::string& url) = 0;
};

}  // namespace velomar
