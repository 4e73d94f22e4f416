#pragma once

#include <QPointer>
#include <QWidget>

class QMenu;

namespace velomar {

// The window of Velomar's that an item's menu belongs to. On Wayland a menu must be a
// popup of one of the program's own shown windows: alone, it would be a window of its
// own. Elsewhere a menu may open on its own, and an empty owner says so.
class MenuOwner {
public:
    // The menu opens on its own.
    MenuOwner() = default;
    // The menu opens as a popup of `window`, and only while it is shown; a null window
    // lets no menu open.
    explicit MenuOwner(QWidget* window) : required_(true), window_(window) {}

    // Whether the menu may open now.
    bool admits() const;
    // Makes `menu`, not yet shown, a popup of the window (its transient parent).
    void adopt(QMenu& menu) const;

private:
    bool required_ = false;
    QPointer<QWidget> window_;
};

}  // namespace velomar
