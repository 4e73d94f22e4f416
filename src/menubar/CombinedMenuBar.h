#pragma once

#include "menubar/MenuBar.h"
#include "platform/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velomar {

// Two or more menu bars listed as one: where a session has more than one kind of status
// item (its StatusNotifierItem tray and the older X11 tray), the panel lists them
// together. Each item goes back to the part that listed it for everything it does.
//
// - Scan: every part's items, the parts in order. One that follows a change a part
//   reported reads only the parts that changed since they were last read (the others' last
//   answers stand): a part's change must not make the others read everything again.
// - Hiding: possible where any part hides; an item of a part that cannot carries that
//   part's reason, so its row's eye says why.
// - Open: the longest delay of the parts, so that the panel is gone for every one.
//
// Threads: main thread, as every MenuBar.
class CombinedMenuBar final : public MenuBar {
public:
    // The parts must outlive this object.
    CombinedMenuBar(std::vector<MenuBar*> parts, Scheduler& main);
    ~CombinedMenuBar() override;

    bool trusted() override;
    void openTrustSettings() override;
    void scan(std::vector<MenuBarItem> known, ScanCompletion done) override;
    bool isAlive(const MenuBarItem& item) const override;
    bool isPlaced(const MenuBarItem& item) const override;
    Duration openDelay() const override;
    void open(const MenuBarItem& item, OpenCompletion done) override;
    void openMenu(const MenuBarItem& item, OpenCompletion done) override;
    Task<std::optional<std::string>> setHidden(const MenuBarItem& item, bool hide,
                                               StatusItemRef protecting) override;
    std::optional<std::string> hidingUnavailableReason() const override;
    void setChangeHandler(std::function<void()> handler) override;

private:
    struct Routed {
        std::size_t part;
        MenuBarItem item;
    };
    // The part that listed `item`, and the item as that part made it; absent for an item
    // none of them made.
    std::optional<Routed> route(const MenuBarItem& item) const;
    MenuBarItem wrapped(std::size_t part, MenuBarItem item) const;

    std::vector<MenuBar*> parts_;
    Scheduler& main_;
    std::function<void()> changeHandler_;
    // Parts that reported a change since their last scan.
    std::set<std::size_t> changed_;
    // Each part's items of its last scan, as it made them; absent before its first.
    std::vector<std::optional<std::vector<MenuBarItem>>> last_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace velomar
