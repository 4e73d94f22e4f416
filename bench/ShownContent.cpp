/*
 * Describes in one JSON object what the panel and, when there is one, the simulated desktop window
 * currently show: texts, fonts, colours, symbols and rectangles. The panel half is read from live
 * child widgets found by object name and from the list and menu models; the desktop half is
 * rebuilt from the view's snapshot and mapping with the drawing constants below, which have to
 * agree with the view's painting. One function prints the object as a labelled line, and another
 * counts the rows in such an object again.
 */
#include "ShownContent.h"

#include "app/qt/PopoverWindow.h"
#include "model/MenuModel.h"
#include "simulator/window/DesktopView.h"
#include "simulator/window/DesktopWindow.h"
#include "views/ItemListModel.h"
#include "views/ItemListView.h"
#include "views/MenuRow.h"
#include "views/PanelColors.h"
#include "views/PanelFonts.h"
#include "views/StatusDot.h"
#include "views/SymbolButton.h"
#include "views/SymbolLabel.h"
#include "views/Symbols.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <set>

namespace velomar::ShownContent {

namespace {

// How DesktopView paints the menu bar: its fill, its menus' titles (the first in bold),
// their inset and spacing, the text's and the icons' size, and the mark's, all in points
// before the view's scale.
const QColor barFill(0, 0, 0, 70);
const QColor viewBackground(0x1c, 0x1c, 0x1e);
const char* const menuTitles[] = {"Finder", "File", "Edit", "View", "Go", "Window", "Help"};
constexpr double menuInset = 20;
constexpr double barTextSize = 13;
constexpr double barIconSize = 16;
constexpr double markSize = 20;
// The refresh button's symbol, as MenuView builds it.
constexpr int refreshSymbolSize = 16;

QJsonArray rectangle(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Alpha comes first: the bar's fill, black at alpha 70, is written as "#46000000".
QString colour(const QColor& c) { return c.name(QColor::HexArgb); }

// A text as a label shows it: its words, font and colour.
QJsonObject text(const QString& words, const QFont& font, const QColor& colour) {
    // The qualified name is needed because the parameter hides the function.
    return {{"text", words}, {"font", font.toString()}, {"colour", ShownContent::colour(colour)}};
}

QJsonObject text(const QLabel& label) {
    return text(label.text(), label.font(), label.palette().color(QPalette::WindowText));
}

// A symbol by the icon-theme name the panel draws it from, at its size.
QJsonObject symbol(std::string_view name, int size) {
    // A symbol without a theme name is written with an empty icon, so the key is there either way.
    return {{"icon", Symbols::themeName(name).value_or(QString())}, {"size", size}};
}

// Finds a descendant by both type and object name. A renamed or retyped widget ends the process
// with a message, so that no description goes out with a part missing.
template <typename Widget>
const Widget& child(const QWidget& parent, const char* name) {
    auto* found = parent.findChild<Widget*>(QString::fromLatin1(name));
    if (found == nullptr) {
        std::fprintf(stderr, "shown content: no %s\n", name);
        std::abort();
    }
    return *found;
}

// Writes just the parts the image has; a name, a folder and pixels may appear together, and an
// image with none gives an empty object.
QJsonObject picture(const Image& image) {
    QJsonObject result;
    if (!image.name.empty()) result["icon"] = QString::fromStdString(image.name);
    if (!image.themePath.empty()) result["folder"] = QString::fromStdString(image.themePath);
    if (image.pixels) {
        const ImagePixels& pixels = *image.pixels;
        // The pixel elements are taken as they lie in memory, so whoever decodes the base64 must
        // assume the same element size and byte order.
        const QByteArray bytes(reinterpret_cast<const char*>(pixels.argb.data()),
                               static_cast<qsizetype>(pixels.argb.size() * sizeof(pixels.argb[0])));
        result["pixels"] = QJsonObject{{"width", pixels.width},
                                       {"height", pixels.height},
                                       {"argb", QString::fromLatin1(bytes.toBase64())}};
    }
    return result;
}

QJsonObject row(const MenuBarItem& item) {
    QJsonObject shown{{"name", QString::fromStdString(item.record.application)},
                      {"title", QString::fromStdString(item.record.title)}};
    if (item.icon) shown["picture"] = picture(*item.icon);
    return shown;
}

// The list's rows in its order, then the model's other items (those of the hidden list).
QJsonArray rows(const ItemListModel& list, const MenuModel& model) {
    QJsonArray result;
    // Items are matched by record id, so a model item that shares its id with a listed row is not
    // added a second time.
    std::set<std::string> listed;
    for (int index = 0; index < list.size(); ++index) {
        const MenuBarItem& item = list.item(index);
        listed.insert(item.record.id);
        result.append(row(item));
    }
    for (const MenuBarItem& item : model.items()) {
        if (listed.count(item.record.id) != 0) continue;
        QJsonObject shown = row(item);
        shown["hidden"] = true;
        result.append(shown);
    }
    return result;
}

QJsonObject panel(const PopoverWindow& popover, const MenuModel& model) {
    const QWidget& view = *popover.content();
    const auto& list = child<ItemListView>(view, "itemList");
    const auto& search = child<QLineEdit>(view, "searchField");
    const auto& refresh = child<SymbolButton>(view, "refreshButton");
    const auto& settings = child<QToolButton>(view, "settingsMenuButton");
    const auto& dot = child<StatusDot>(view, "statusDot");
    // Stays 0 when no label shows the magnifying glass; the hint's width serves as the symbol's
    // size.
    int searchSymbol = 0;
    for (const SymbolLabel* label : view.findChildren<SymbolLabel*>()) {
        if (label->symbol() == "magnifyingglass") searchSymbol = label->sizeHint().width();
    }
    QJsonArray segments;
    for (const char* name : {"visibleSegment", "hiddenSegment"}) {
        const auto& segment = child<QAbstractButton>(view, name);
        // The words are drawn in the button text role here, not in the window text role that
        // labels use.
        QJsonObject shown =
            text(segment.text(), segment.font(), segment.palette().color(QPalette::ButtonText));
        shown["checked"] = segment.isChecked();
        segments.append(shown);
    }
    // The status dot knows only its role; the panel's palette turns that into the actual colour.
    const PanelColors colours = PanelColors::from(view.palette());
    return {
        {"geometry", rectangle(popover.geometry())},
        {"mark", child<QLabel>(view, "appIcon").width()},
        {"title", text(child<QLabel>(view, "title"))},
        {"subtitle", text(child<QLabel>(view, "subtitle"))},
        {"refresh", symbol(refresh.symbol(), refreshSymbolSize)},
        {"searchSymbol", symbol("magnifyingglass", searchSymbol)},
        {"search", QJsonObject{{"placeholder", search.placeholderText()},
                               {"font", search.font().toString()}}},
        {"segments", segments},
        {"rows", rows(list.listModel(), model)},
        {"rowFonts", QJsonArray{PanelFonts::system(13, QFont::Medium).toString(),
                                PanelFonts::system(11).toString()}},
        {"rowHeight", MenuRow::rowHeight + MenuRow::rowSpacing},
        {"rowIcon", MenuRow::iconSide},
        {"hint", text(child<QLabel>(view, "usageHint"))},
        {"dot", QJsonObject{{"size", dot.width()}, {"colour", colour(colours.role(dot.role()))}}},
        {"status", text(child<QLabel>(view, "footerStatus"))},
        {"settings", symbol("gearshape", settings.iconSize().width())},
    };
}

// Null when the application has no simulated desktop window; the "desktop" key is then left out.
const sim::DesktopWindow* desktopWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* desktop = qobject_cast<sim::DesktopWindow*>(window)) return desktop;
    }
    return nullptr;
}

QJsonObject desktop(const sim::DesktopWindow& window) {
    const sim::DesktopView& view = *window.view();
    const sim::DesktopSnapshot& snapshot = view.snapshot();
    const sim::DesktopMapping& mapping = view.mapping();
    const double scale = mapping.scale();

    QJsonArray menus;
    for (const QAction* action : window.menuBar()->actions()) menus.append(action->text());

    QJsonArray screens;
    for (std::size_t index = 0; index < snapshot.screens.size(); ++index) {
        // Snapshot rectangles are in desktop coordinates and go through the mapping; bare lengths
        // such as the bar's height are multiplied by its scale instead.
        const QRectF area = mapping.toView(snapshot.screens[index]);
        QJsonArray stops;
        // The screen's index is passed along with its area, so the order of the snapshot's screens
        // matters here.
        for (const auto& [at, stop] :
             sim::DesktopView::wallpaper(area, static_cast<int>(index)).stops()) {
            stops.append(QJsonArray{at, colour(stop)});
        }
        // Bar heights are paired with screens by index, so the snapshot needs one for each screen.
        // A height of 24 at scale 0.5 gives 12.
        const QRectF bar(area.left(), area.top(), area.width(),
                         snapshot.menuBarHeights[index] * scale);
        screens.append(
            QJsonObject{{"rect", rectangle(area)}, {"wallpaper", stops}, {"bar", rectangle(bar)}});
    }

    QJsonArray items;
    for (const sim::StatusWindowContent& item : snapshot.items) {
        // Lifted icons and those outside the screens are left out.
        if (item.window.lifted || !snapshot.onSomeScreen(item.window.frame)) continue;
        const QRectF frame = mapping.toView(item.window.frame);
        QJsonObject shown{{"rect", rectangle(frame)}};
        // The order of the cases decides what an item shows: the mark wins over a title, and a
        // title over an icon. An icon counts only for items that are not the application's own.
        if (sim::showsVelomarMark(item)) {
            // The mark is square and shrinks to fit its frame: at scale 1 a frame 30 wide and 16
            // high gives 16, not 20.
            shown["mark"] = std::min({markSize * scale, frame.width(), frame.height()});
        } else if (!item.title.empty()) {
            shown["text"] = QString::fromStdString(item.title);
        } else if (!item.window.own && item.icon) {
            shown["icon"] = QString::fromStdString(*item.icon);
            // Rounded to the nearest whole pixel, and at least 1 on a tiny view: at scale 0.6, 16
            // becomes 9.6 and then 10.
            shown["size"] = std::max(1, static_cast<int>(barIconSize * scale + 0.5));
        } else {
            continue;  // the separator: nothing drawn
        }
        items.append(shown);
    }

    QJsonArray housings;
    for (const Rect& housing : snapshot.housings)
        housings.append(rectangle(mapping.toView(housing)));

    QFont barFont = view.font();
    // Same rounding as for the icons; the lower bound matters because Qt accepts only pixel sizes
    // above zero. At scale 0.5, 13 becomes 6.5 and then 7.
    barFont.setPixelSize(std::max(1, static_cast<int>(barTextSize * scale + 0.5)));
    QJsonArray titles;
    for (const char* title : menuTitles) titles.append(QString::fromLatin1(title));
    return {
        {"geometry", rectangle(window.geometry())},
        {"menus", menus},
        {"view", rectangle(QRectF(view.geometry()))},
        {"background", colour(viewBackground)},
        {"screens", screens},
        {"barFill", colour(barFill)},
        {"barText", text(QString(), barFont, sim::DesktopView::barTextColor())},
        {"menuTitles", titles},
        {"menuInset", menuInset * scale},
        {"items", items},
        {"housings", housings},
    };
}

}  // namespace

QByteArray read(const PopoverWindow& popover, const MenuModel& model) {
    QJsonObject shown{{"panel", panel(popover, model)}};
    if (const sim::DesktopWindow* window = desktopWindow()) shown["desktop"] = desktop(*window);
    // Compact output has no line breaks, and those inside strings are escaped, so the whole
    // description fits on the one line that the report prints.
    return QJsonDocument(shown).toJson(QJsonDocument::Compact);
}

void report(const PopoverWindow& popover, const MenuModel& model) {
    const QByteArray line = read(popover, model);
    std::printf("%s %s\n", label, line.constData());
    // Standard output is buffered in blocks when it is a pipe; without the flush a reading parent
    // could wait for the line until the process ends.
    std::fflush(stdout);
}

// Expects the JSON alone, without the label in front. Text that does not parse gives an empty
// object and so counts of zero, with no error reported.
Rows rowsIn(const std::string& shown) {
    Rows result;
    const QJsonObject content = QJsonDocument::fromJson(QByteArray::fromStdString(shown)).object();
    for (const QJsonValue& row : content["panel"].toObject()["rows"].toArray()) {
        ++result.items;
        // Listed rows carry no "hidden" key, and a missing key reads as false. Three rows with one
        // marked hidden give 3 items and 2 listed.
        if (!row.toObject()["hidden"].toBool()) ++result.listed;
    }
    return result;
}

}  // namespace velomar::ShownContent
