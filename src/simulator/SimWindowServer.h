#pragma once

#include "macos/services/WindowServer.h"

#include <memory>

namespace velomar::sim {

class SimWorldState;

// The window list: status windows on their layer plus the scenario's ordinary
// windows, front to back, described as the platform describes them.
class SimWindowServer final : public WindowServer {
public:
    explicit SimWindowServer(std::shared_ptr<const SimWorldState> world);

    std::optional<Value> copyWindowInfo(std::uint32_t option, WindowID relativeTo) override;
    std::optional<Value> createDescriptionFromArray(std::span<const WindowID> windows) override;

private:
    std::shared_ptr<const SimWorldState> world_;
};

}  // namespace velomar::sim
