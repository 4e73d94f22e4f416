#pragma once

#include "macos/services/Screens.h"
#include "platform/Scheduler.h"

#include <memory>

namespace velomar::sim {

class SimWorldState;

// The display arrangement; observers hear of every change on the main scheduler.
class SimScreens final : public Screens {
public:
    SimScreens(std::shared_ptr<const SimWorldState> world, Scheduler& main);

    std::vector<Screen> screens() const override;
    ObserverToken addScreenParametersObserver(std::function<void()> observer) override;
    void removeObserver(ObserverToken token) override;

    // Tells every observer registered when the notification goes out.
    void notify();

private:
    std::shared_ptr<const SimWorldState> world_;
    Scheduler& main_;
};

}  // namespace velomar::sim
