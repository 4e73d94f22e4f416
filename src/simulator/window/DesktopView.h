#pragma once

#include "simulator/window/DesktopMapping.h"
#include "simulator/window/DesktopSnapshot.h"

#include <QHash>
#include <QLinearGradient>
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace velomar::sim {
class SimDesktop;
}

namespace velomar::sim {

// The simulated Mac's screens as a person sees them: wallpaper, menu bar, the
// status windows where the window server has them, the camera housings and an
// open status item menu. Clicks go where they would on a Mac: Velomar's icon runs
// its action, another icon opens its menu, a Command-drag (Ctrl or Meta here)
// picks an icon up and drops it, moved by the desktop's own physics. A pointer
// resting on an icon shows the tool tip its application set, and a screen reader
// finds the icons in the menu bar by the label their application set.
class DesktopView : public QWidget {
    Q_OBJECT
public:
    explicit DesktopView(sim::SimDesktop& desktop, QWidget* parent = nullptr);

    // Reads the desktop again and repaints.
    void refresh();
    // Clicks the status window `window`, as a person would; nothing when it is gone.
    void press(WindowID window);
    // Draws at `scale` view pixels per point (1: full size).
    void setScale(double scale);
    // Draws the menu bar's icons ahead of the first paint, which then only copies them:
    // reading and drawing a themed icon the first time is what makes that paint long.
    void prepareItemIcons();

    const DesktopSnapshot& snapshot() const { return snapshot_; }
    const DesktopMapping& mapping() const { return mapping_; }
    // Where the open menu is drawn, in view pixels; empty without one.
    QRectF menuRect() const;
    QRectF menuEntryRect(int index) const;

    QSize sizeHint() const override;

    // The colour of the menu bar's text and template images.
    static QColor barTextColor();
    // The wallpaper of the screen at `index` (the first or another), over `area`.
    static QLinearGradient wallpaper(const QRectF& area, int index);

signals:
    // The desktop was read again: what the view shows may have changed.
    void refreshed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintScreen(QPainter& p, const Rect& screen, int index) const;
    void paintItem(QPainter& p, const sim::StatusWindowContent& item) const;
    // The themed icon `name` in the menu bar's tint at the view's scale, drawn once;
    // null when no theme has it.
    QPixmap itemIcon(const std::string& name) const;
    void paintMenu(QPainter& p) const;
    QFont barFont() const;
    std::optional<int> menuEntryAt(QPointF position) const;
    void chooseMenuEntry(int index);
    void click(const sim::StatusWindowContent& item);

    sim::SimDesktop& desktop_;
    DesktopSnapshot snapshot_;
    DesktopMapping mapping_;
    double scale_ = 1;
    bool dragging_ = false;
    // By name, size and pixel ratio (the menu bar's tint is one).
    mutable QHash<QString, QPixmap> itemIcons_;
};

}  // namespace velomar::sim
