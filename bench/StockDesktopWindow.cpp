/*
 * Builds a static copy of the desktop window from JSON, all of it in the constructor. One
 * fixed-size area is the central widget; the screens go into it first, then the status items, then
 * the camera housings, and as Qt draws later siblings above earlier ones, that order is also the
 * stacking order. Rectangles are placed in the area's coordinates, except a menu bar's, which is
 * moved into its screen's. The widgets are freed through their Qt parents.
 */
#include "StockDesktopWindow.h"

#include "StockContent.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMenuBar>

#include <utility>

namespace velomar {

namespace {

// A plain widget filled with `brush`: the stock way to a coloured area.
QWidget* filled(const QBrush& brush, const QRect& geometry, QWidget* parent) {
    auto* area = new QWidget(parent);
    // A plain child widget paints no background unless this is set; the brush in the palette would
    // go unseen.
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setBrush(QPalette::Window, brush);
    area->setPalette(palette);
    area->setGeometry(geometry);
    return area;
}

}  // namespace

StockDesktopWindow::StockDesktopWindow(const QJsonObject& desktop) {
    using namespace StockContent;
    for (const QJsonValue& title : desktop["menus"].toArray()) menuBar()->addMenu(title.toString());

    const QRect view = toRect(desktop["view"]);
    auto* area = filled(toColour(desktop["background"]), QRect(QPoint(), view.size()), this);
    area->setFixedSize(view.size());
    setCentralWidget(area);
    for (const QJsonValue& each : desktop["screens"].toArray()) {
        QWidget* shown = screen(each.toObject(), desktop, area);
        if (wallpaper_ == nullptr) wallpaper_ = shown;
    }
    // With no screens the area stands in, so that wallpaper() has a widget to dereference.
    if (wallpaper_ == nullptr) wallpaper_ = area;
    const QJsonObject barText = desktop["barText"].toObject();
    for (const QJsonValue& each : desktop["items"].toArray()) item(each.toObject(), barText, area);
    for (const QJsonValue& housing : desktop["housings"].toArray())
        filled(Qt::black, toRect(housing), area);

    const QRect geometry = toRect(desktop["geometry"]);
    resize(geometry.size());
    move(geometry.topLeft());
}

QWidget* StockDesktopWindow::screen(const QJsonObject& screen, const QJsonObject& desktop,
                                    QWidget* area) {
    using namespace StockContent;
    // The wallpaper runs from the screen's top left to its bottom right.
    QLinearGradient wallpaper(0, 0, 1, 1);
    // In this mode 0 to 1 spans the whole filled rectangle; otherwise the gradient would end after
    // one pixel.
    wallpaper.setCoordinateMode(QGradient::ObjectBoundingMode);
    for (const QJsonValue& stop : screen["wallpaper"].toArray())
        wallpaper.setColorAt(stop[0].toDouble(), toColour(stop[1]));
    const QRect frame = toRect(screen["rect"]);
    QWidget* shown = filled(wallpaper, frame, area);

    // The bar is a child of its screen's widget, so the screen's origin is taken off: a bar at x
    // 1440 on a screen starting at 1440 lands at 0.
    QWidget* bar = filled(toColour(desktop["barFill"]),
                          toRect(screen["bar"]).translated(-frame.topLeft()), shown);
    auto* titles = new QHBoxLayout(bar);
    const int inset = qRound(desktop["menuInset"].toDouble());
    titles->setContentsMargins(inset, 0, 0, 0);
    titles->setSpacing(inset);
    QJsonObject text = desktop["barText"].toObject();
    bool first = true;
    for (const QJsonValue& title : desktop["menuTitles"].toArray()) {
        text["text"] = title;
        QLabel* label = textLabel(text, bar);
        // The first menu is the application's, in bold.
        if (std::exchange(first, false)) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
        }
        titles->addWidget(label);
    }
    titles->addStretch(1);
    return shown;
}

QLabel* StockDesktopWindow::item(const QJsonObject& item, const QJsonObject& barText,
                                 QWidget* area) {
    using namespace StockContent;
    QJsonObject text = barText;
    text["text"] = item["text"];
    QLabel* label = textLabel(text, area);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(toRect(item["rect"]));
    // A picture replaces the label's text, and a mark wins over an icon. When neither icon name is
    // found, the text set above stays.
    if (item.contains("mark")) {
        label->setPixmap(mark(qRound(item["mark"].toDouble())));
    } else if (item.contains("icon")) {
        // The symbolic (one-colour) variant first, as a menu bar shows template images.
        const QString name = item["icon"].toString();
        QIcon icon = QIcon::fromTheme(name + QStringLiteral("-symbolic"));
        if (icon.isNull()) icon = QIcon::fromTheme(name);
        const int side = item["size"].toInt();
        if (!icon.isNull()) label->setPixmap(icon.pixmap(QSize(side, side)));
    }
    return label;
}

}  // namespace velomar
