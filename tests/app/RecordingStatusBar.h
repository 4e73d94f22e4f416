/*
 * Wraps a status bar so that a test can read from the log in which order an item and its button
 * were set up. Creating an item yields a wrapped item, which in turn hands out a wrapped button,
 * so later calls pass through here too. Setters log before they forward, and all wrappers write to
 * the one log, which must outlive them.
 */
#pragma once

#include "support/EventLog.h"
#include "platform/StatusBar.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace velomar::test {

// Passes everything on to a real status bar and logs the calls that set up an
// item and its button, in order.
class RecordingStatusBar final : public StatusBar {
public:
    RecordingStatusBar(StatusBar& inner, EventLog& log) : inner_(inner), log_(log) {}

    // Called right before an item is created, to log what was in place by then.
    std::function<void()> beforeCreate;

    // Runs the hook, then logs, then creates, so whatever the hook logs stands before the creation
    // entry. The entry is written even if the inner bar returns no item, and the caller then gets
    // null as well.
    StatusItemRef createStatusItem(double length) override {
        if (beforeCreate) beforeCreate();
        std::ostringstream entry;
        entry << "create status item " << length;
        log_.push_back(entry.str());
        StatusItemRef item = inner_.createStatusItem(length);
        if (!item) return nullptr;
        return std::make_shared<Item>(std::move(item), log_);
    }

private:
    class Button final : public StatusBarButton {
    public:
        Button(StatusBarButton& inner, EventLog& log) : inner_(inner), log_(log) {}
        void setImage(std::optional<Image> image) override {
            std::ostringstream entry;
            entry << "button image";
            if (image) {
                entry << " " << image->name << " " << image->size.width << "x" << image->size.height
                      << (image->isTemplate ? " template" : "");
            }
            // The entry has to be complete before the image is moved away below. A 20 by 20
            // template image named icon gives "button image icon 20x20 template", no image gives
            // just "button image".
            log_.push_back(entry.str());
            inner_.setImage(std::move(image));
        }
        void setTitle(const std::string& title) override {
            log_.push_back("button title");
            inner_.setTitle(title);
        }
        // Forwarded without an entry, so enabling and disabling does not show up in the expected
        // order.
        void setEnabled(bool enabled) override { inner_.setEnabled(enabled); }
        void setToolTip(const std::string& toolTip) override {
            log_.push_back("button tool tip " + toolTip);
            inner_.setToolTip(toolTip);
        }
        void setAccessibilityLabel(const std::string& label) override {
            log_.push_back("button label " + label);
            inner_.setAccessibilityLabel(label);
        }
        void setAction(std::function<void()> action) override {
            log_.push_back("button action");
            inner_.setAction(std::move(action));
        }
        std::string title() const override { return inner_.title(); }
        bool isEnabled() const override { return inner_.isEnabled(); }
        std::string toolTip() const override { return inner_.toolTip(); }
        std::string accessibilityLabel() const override { return inner_.accessibilityLabel(); }
        std::optional<Rect> windowFrame() const override { return inner_.windowFrame(); }

    private:
        // Not owned: the button belongs to the inner item, which Item keeps alive.
        StatusBarButton& inner_;
        EventLog& log_;
    };

    class Item final : public StatusItem {
    public:
        // An inner item without a button leaves button_ empty, so button() returns null here as it
        // does there.
        Item(StatusItemRef inner, EventLog& log) : inner_(std::move(inner)) {
            if (StatusBarButton* button = inner_->button()) {
                button_ = std::make_unique<Button>(*button, log);
            }
        }
        StatusBarButton* button() override { return button_.get(); }
        double length() const override { return inner_->length(); }
        void setLength(double length) override { inner_->setLength(length); }

    private:
        // Declared before button_ and so destroyed after it, which keeps the wrapped button's
        // reference valid for the wrapper's whole life.
        StatusItemRef inner_;
        std::unique_ptr<Button> button_;
    };

    StatusBar& inner_;
    EventLog& log_;
};

}  // namespace velomar::test
