#pragma once

#include "app/Popover.h"
#include "support/EventLog.h"

#include <optional>
#include <string>

namespace velomar::test {

// A popover without a window: shown or not, and what it was shown at. Closing
// tells the delegate at once, as the platform's popover does after any close.
class FakePopover final : public Popover {
public:
    explicit FakePopover(EventLog& log) : log_(log) {}

    void setContentSize(Size size) override {
        contentSize = size;
        log_.push_back("popover size " + std::to_string(int(size.width)) + "x" +
                       std::to_string(int(size.height)));
    }
    void setBehavior(PopoverBehavior behavior) override {
        this->behavior = behavior;
        log_.push_back("popover behavior " + std::to_string(static_cast<int>(behavior)));
    }
    void setDelegate(PopoverDelegate* delegate) override {
        this->delegate = delegate;
        if (delegate != nullptr) log_.push_back("popover delegate");
    }
    void setContent(MenuModel& model) override {
        content = &model;
        log_.push_back("popover content");
    }
    bool isShown() const override { return shown; }
    void show(StatusBarButton& button, RectEdge edge) override {
        if (refusesToShow) {
            log_.push_back("popover show refused");
            return;
        }
        shown = true;
        ++shows;
        anchor = &button;
        this->edge = edge;
        log_.push_back("popover show");
    }
    bool holdsItemMenus() const override { return holdsMenus; }
    void performClose() override {
        if (!shown) return;
        shown = false;
        log_.push_back("popover close");
        if (delegate != nullptr) delegate->popoverDidClose();
    }

    std::optional<Size> contentSize;
    std::optional<PopoverBehavior> behavior;
    PopoverDelegate* delegate = nullptr;
    MenuModel* content = nullptr;
    bool shown = false;
    // Shows nothing when asked, as a window that found no place to open.
    bool refusesToShow = false;
    // Items' menus open over it, as the panel's window on Wayland.
    bool holdsMenus = false;
    int shows = 0;
    StatusBarButton* anchor = nullptr;
    std::optional<RectEdge> edge;

private:
    EventLog& log_;
};

}  // namespace velomar::test
