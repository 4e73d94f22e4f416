#pragma once

#include "platform/Image.h"
#include "platform/Rect.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velomar {

inline constexpr double variableStatusItemLength = -1.0;
inline constexpr double squareStatusItemLength = -2.0;

// The clickable part of a status item.
class StatusBarButton {
public:
    virtual ~StatusBarButton() = default;

    virtual void setImage(std::optional<Image> image) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setToolTip(const std::string& toolTip) = 0;
    virtual void setAccessibilityLabel(const std::string& label) = 0;
    // Called on the main thread when the user clicks the button.
    virtual void setAction(std::function<void()> action) = 0;

    virtual std::string title() const = 0;
    virtual bool isEnabled() const = 0;
    virtual std::string toolTip() const = 0;
    virtual std::string accessibilityLabel() const = 0;

    // The frame of the window the button is drawn in, in screen coordinates
    // (bottom-left origin); absent while the button is in no window.
    virtual std::optional<Rect> windowFrame() const = 0;
};

// One of this process's own status items.
class StatusItem {
public:
    virtual ~StatusItem() = default;

    // Absent when the status bar could not give the item a button.
    virtual StatusBarButton* button() = 0;
    virtual double length() const = 0;
    virtual void setLength(double length) = 0;
};
using StatusItemRef = std::shared_ptr<StatusItem>;

// The system status bar. A new item enters at the left end of the status items.
// Thread safety: main thread.
class StatusBar {
public:
    virtual ~StatusBar() = default;

    // Null when the item cannot be created. The item stays in the bar while a
    // reference to it is held.
    virtual StatusItemRef createStatusItem(double length) = 0;
};

}  // namespace velomar
