#pragma once

#include "app/Popover.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

namespace velomar {

// The panel a popover window holds, and how to give its search field the keys.
struct PopoverContent {
    QWidget* widget = nullptr;
    std::function<void()> focusSearchField;
};

// The popover's window: it closes on Escape and when the user turns to anything
// outside it, as a transient popover does, and every close, however it came, reaches
// the delegate. It opens below the button's bounds, kept on the screen, with the
// search field focused. A button with no place on any screen still gets its panel:
// at the top right of the screen that holds the menu bar, where a popover anchored
// off screen would be kept.
class PopoverWindow final : public QWidget, public Popover {
public:
    enum class Kind {
        // A Qt popup: it takes the pointer and the keyboard while shown, and a click
        // outside it closes it. Where windows may be placed anywhere (X11, offscreen).
        popup,
        // A frameless window of its own, titled "Velomar", that closes when it loses the
        // focus. On Wayland, where a popup must belong to a window of the application's
        // and the panel has none: the compositor places it, and items' menus may be
        // popups of it.
        window,
    };

    // The button's bounds in global Qt coordinates; absent while it is on no screen.
    using AnchorLocator = std::function<std::optional<QRect>(StatusBarButton&)>;
    // The menu bar of the screen that holds it, in global Qt coordinates; absent
    // without one.
    using MenuBarLocator = std::function<std::optional<QRect>()>;
    // Builds the panel over the model as a child of `parent`.
    using ContentFactory = std::function<PopoverContent(MenuModel& model, QWidget* parent)>;

    // Without `locateMenuBar`, the menu bar is the top edge of Qt's primary screen.
    PopoverWindow(AnchorLocator locateAnchor, ContentFactory makeContent,
                  MenuBarLocator locateMenuBar = {}, Kind kind = Kind::popup,
                  QWidget* parent = nullptr);
    ~PopoverWindow() override;

    void setContentSize(Size size) override;
    void setBehavior(PopoverBehavior behavior) override;
    void setDelegate(PopoverDelegate* delegate) override;
    void setContent(MenuModel& model) override;
    bool isShown() const override;
    void show(StatusBarButton& button, RectEdge preferredEdge) override;
    void performClose() override;
    bool holdsItemMenus() const override { return holdsItemMenus_; }

    Kind kind() const { return kind_; }
    QWidget* content() const { return content_.widget; }
    // Whether items' menus open as popups of this window, which then stays shown under
    // them (the program's choice, where the menus' backend can do that).
    void setHoldsItemMenus(bool holds) { holdsItemMenus_ = holds; }

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The last stretch of the menu bar, as wide as the panel: hanging below it puts
    // the panel at the screen's top right.
    QRect menuBarEnd() const;

    const Kind kind_;
    bool holdsItemMenus_ = false;
    AnchorLocator locateAnchor_;
    MenuBarLocator locateMenuBar_;
    ContentFactory makeContent_;
    PopoverContent content_;
    PopoverDelegate* delegate_ = nullptr;
    // Where the status item button was when the popover last opened, in global pixels.
    QRect anchor_;
};

}  // namespace velomar
