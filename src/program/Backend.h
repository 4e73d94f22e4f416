#pragma once

#include "menubar/MenuBar.h"
#include "platform/Platform.h"
#include "platform/StatusBar.h"

#include <QPoint>
#include <QRect>

class QWidget;

#include <functional>
#include <optional>
#include <string>

namespace velomar {

// One way of reaching a menu bar, with everything the application needs around it:
// the platform services, the menu bar behind the seam, and where the panel hangs
// under Velomar's own status item. The program builds exactly one.
//
// Main thread only.
class Backend {
public:
    virtual ~Backend() = default;

    // Starts, calling from the event loop, each in a turn of its own: `prepare` (work
    // the application may do ahead, such as reading the panel's fonts), where it costs
    // the start least — while the backend waits, or between its own steps — and then
    // `ready`, once the application may be built on this backend (once its desktop is
    // drawn, or a tray host is registered).
    virtual void start(std::function<void()> prepare, std::function<void()> ready) = 0;

    virtual Platform& platform() = 0;
    virtual MenuBar& menuBar() = 0;
    // The button of Velomar's own status item in global screen pixels, for the panel
    // to hang under; absent when the button has no place on any screen.
    virtual std::optional<QRect> anchorOf(const StatusBarButton& button) const = 0;
    // The menu bar of the screen that holds it, in global screen pixels: without a place
    // for the button, the panel opens at its right end. Absent: the top of Qt's primary
    // screen stands for it.
    virtual std::optional<QRect> menuBarRect() const { return std::nullopt; }
    // Velomar's own status item's button, once launched (null: none). Where a
    // backend opens other items' menus itself, it opens them there.
    virtual void setOwnButton(const StatusBarButton* /*button*/) {}
    // Where an item's menu must be a popup of one of Velomar's own windows (Wayland):
    // `window`, over which the menu of the item with a given id opens at
    // `placeOf(window, id)`, in global pixels. True when this backend opens items' menus
    // itself and will open them there; false when its menus are not Qt's to place, and the
    // window does not hold them.
    using MenuPlacer = std::function<QPoint(const QWidget& window, const std::string& itemID)>;
    virtual bool holdMenusIn(QWidget& /*window*/, MenuPlacer /*placeOf*/) { return false; }
};

}  // namespace velomar
