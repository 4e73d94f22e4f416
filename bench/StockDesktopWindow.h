#pragma once

#include <QJsonObject>
#include <QMainWindow>

class QLabel;

namespace velomar {

// The simulated Mac's window as Qt's stock widgets show it: a main window of the same
// size with the same menus, and in it each screen's wallpaper (a gradient brush), its
// menu bar (a translucent strip of labels: the menus' titles in the bar's font), the
// status items' texts, themed icons and Velomar's mark as labels where Velomar draws
// them, and the camera housings as black rectangles. `desktop` is ShownContent's
// "desktop" object.
class StockDesktopWindow final : public QMainWindow {
public:
    explicit StockDesktopWindow(const QJsonObject& desktop);

    // The widget that paints the first screen's wallpaper: its first paint is the
    // window's (the window itself, covered whole, paints nothing).
    QWidget& wallpaper() const { return *wallpaper_; }

private:
    QWidget* screen(const QJsonObject& screen, const QJsonObject& desktop, QWidget* area);
    static QLabel* item(const QJsonObject& item, const QJsonObject& barText, QWidget* area);

    QWidget* wallpaper_ = nullptr;
};

}  // namespace velomar
