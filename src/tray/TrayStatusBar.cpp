/*
 * Backs the status item interface with a QSystemTrayIcon. Each item holds its button by value and
 * the button owns the Qt icon; setters either forward to the icon or just store what the getters
 * return. A click records the pointer position before it runs the action, so an action that asks
 * for windowFrame() already gets a frame at the click when the icon has no valid geometry.
 */
#include "tray/TrayStatusBar.h"

#include "artwork/VelomarArtwork.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

#include <memory>

namespace velomar {

namespace {

constexpr int frameSide = 24;

class TrayButton final : public StatusBarButton {
public:
    TrayButton() : icon_(std::make_unique<QSystemTrayIcon>()) {
        // The lambda captures this with no context object. The icon is the sender and dies with
        // the button, which ends the connection, but the button must stay at the address where it
        // was built.
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (reason != QSystemTrayIcon::Trigger &&
                                 reason != QSystemTrayIcon::DoubleClick)
                                 return;
                             // The tray passes no point through Qt; the pointer is where the
                             // click was, as far as this process can see.
                             lastActivation_ = QCursor::pos();
                             // Both members are read at the click, so later calls to setEnabled
                             // and setAction need no reconnecting. Calling an empty std::function
                             // would throw, hence the second test.
                             if (enabled_ && action_) action_();
                         });
    }

    // Only the width of the given image counts, not its pixels; a width of zero or less falls back
    // to 22.
    void setImage(std::optional<Image> image) override {
        if (!image) {
            icon_->setIcon(QIcon());
        } else {
            // The mark is the only picture Velomar gives its own item.
            icon_->setIcon(VelomarArtwork::image(image->size.width > 0 ? image->size.width : 22,
                                                 /*appIcon=*/false));
        }
        icon_->show();
    }
    void setTitle(const std::string& title) override { title_ = title; }
    void setEnabled(bool enabled) override { enabled_ = enabled; }
    void setToolTip(const std::string& toolTip) override {
        toolTip_ = toolTip;
        icon_->setToolTip(QString::fromStdString(toolTip));
    }
    void setAccessibilityLabel(const std::string& label) override { label_ = label; }
    void setAction(std::function<void()> action) override { action_ = std::move(action); }

    std::string title() const override { return title_; }
    bool isEnabled() const override { return enabled_; }
    std::string toolTip() const override { return toolTip_; }
    std::string accessibilityLabel() const override { return label_; }

    std::optional<Rect> windowFrame() const override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return std::nullopt;
        QRect frame = icon_->geometry();
        if (!frame.isValid()) {
            // Without a click, an available area 1920 wide from x 0 has topRight() at 1919, so the
            // centre is 1895 and the frame starts at 1883.
            const QPoint at = lastActivation_.value_or(screen->availableGeometry().topRight() -
                                                       QPoint(frameSide, 0));
            frame = QRect(at.x() - frameSide / 2, at.y() - frameSide / 2, frameSide, frameSide);
        }
        // Adding y and height gives the edge just past the last row, 1080 for a screen of that
        // height at y 0; QRect::bottom() would give 1079.
        const QRect screenFrame = screen->geometry();
        return Rect(frame.x(), frame.y(), frame.width(), frame.height())
            .flipped(screenFrame.y() + screenFrame.height());
    }

    QSystemTrayIcon& icon() { return *icon_; }

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::function<void()> action_;
    std::optional<QPoint> lastActivation_;
    std::string title_, toolTip_, label_;
    bool enabled_ = true;
};

class TrayStatusItem final : public StatusItem {
public:
    explicit TrayStatusItem(double length) : length_(length) {}
    // The item keeps ownership: the pointer is good only while the item lives.
    StatusBarButton* button() override { return &button_; }
    double length() const override { return length_; }
    void setLength(double length) override { length_ = length; }

private:
    TrayButton button_;
    // Kept for the getter alone; it does not resize the icon.
    double length_;
};

}  // namespace

StatusItemRef TrayStatusBar::createStatusItem(double length) {
    return std::make_shared<TrayStatusItem>(length);
}

}  // namespace velomar
