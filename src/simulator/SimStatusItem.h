#pragma once

#include "platform/StatusBar.h"

#include <cstdint>
#include <memory>

namespace velomar::sim {

class SimWorldState;

// The button of one of this process's own status items. Its state lives in the
// shared desktop model, so the Accessibility side and the tests see it too.
class SimStatusBarButton final : public StatusBarButton {
public:
    SimStatusBarButton(std::weak_ptr<const SimWorldState> world, std::uint64_t key);

    void setImage(std::optional<Image> image) override;
    void setTitle(const std::string& title) override;
    void setEnabled(bool enabled) override;
    void setToolTip(const std::string& toolTip) override;
    void setAccessibilityLabel(const std::string& label) override;
    void setAction(std::function<void()> action) override;

    std::string title() const override;
    bool isEnabled() const override;
    std::string toolTip() const override;
    std::string accessibilityLabel() const override;
    std::optional<Rect> windowFrame() const override;

private:
    std::weak_ptr<const SimWorldState> world_;
    std::uint64_t key_;
};

// One of this process's own status items; it leaves the menu bar when released.
class SimStatusItem final : public StatusItem {
public:
    SimStatusItem(std::weak_ptr<const SimWorldState> world, std::uint64_t key, bool hasButton);
    ~SimStatusItem() override;

    StatusBarButton* button() override { return button_.get(); }
    double length() const override;
    void setLength(double length) override;

private:
    std::weak_ptr<const SimWorldState> world_;
    std::uint64_t key_;
    std::unique_ptr<SimStatusBarButton> button_;
};

}  // namespace velomar::sim
