#pragma once

#include "platform/StatusBar.h"

#include <memory>

namespace velomar::sim {

class SimWorldState;

// The system status bar for this process's own items: each new item gets a window
// at the left end of the menu bar, owned by this process.
class SimStatusBar final : public StatusBar {
public:
    // Width of a square item.
    static constexpr double squareWidth = 24;

    explicit SimStatusBar(std::shared_ptr<const SimWorldState> world);

    StatusItemRef createStatusItem(double length) override;

    static double widthFor(double length);

private:
    std::shared_ptr<const SimWorldState> world_;
};

}  // namespace velomar::sim
