#pragma once

#include "menubar/MenuBar.h"

#include <optional>
#include <string>
#include <utility>

namespace velomar::test {

// Another menu bar as seen on a desktop that lets no other program hide its items:
// everything is passed through, except that hiding is unavailable for `reason` — for
// every item, or with `onlyApplication` for that application's items alone (as a tray
// item its application keeps out of the tray is).
class UnhidingMenuBar final : public MenuBar {
public:
    UnhidingMenuBar(MenuBar& inner, std::string reason, std::optional<std::string> onlyApplication = {})
        : inner_(inner), reason_(std::move(reason)), onlyApplication_(std::move(onlyApplication)) {}

    bool trusted() override { return inner_.trusted(); }
    void openTrustSettings() override { inner_.openTrustSettings(); }
    void scan(std::vector<MenuBarItem> known, ScanCompletion done) override {
        inner_.scan(std::move(known), [this, done = std::move(done)](Scan scan) {
            if (onlyApplication_) {
                for (auto* items : {&scan.fresh, &scan.known}) {
                    for (MenuBarItem& item : *items) {
                        if (item.record.application == *onlyApplication_) item.hidingUnavailable = reason_;
                    }
                }
            }
            done(std::move(scan));
        });
    }
    bool isAlive(const MenuBarItem& item) const override { return inner_.isAlive(item); }
    bool isPlaced(const MenuBarItem& item) const override { return inner_.isPlaced(item); }
    Duration openDelay() const override { return inner_.openDelay(); }
    void open(const MenuBarItem& item, OpenCompletion done) override {
        inner_.open(item, std::move(done));
    }
    Task<std::optional<std::string>> setHidden(const MenuBarItem&, bool,
                                               StatusItemRef) override {
        co_return reason_;
    }
    std::optional<std::string> hidingUnavailableReason() const override {
        return onlyApplication_ ? std::nullopt : std::optional(reason_);
    }
    void setChangeHandler(std::function<void()> handler) override {
        inner_.setChangeHandler(std::move(handler));
    }

private:
    MenuBar& inner_;
    std::string reason_;
    std::optional<std::string> onlyApplication_;
};

}  // namespace velomar::test
