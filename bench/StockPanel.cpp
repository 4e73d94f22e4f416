/*
 * Builds the panel as a popup filled with static data from JSON. The constructor fixes its size
 * and place, then stacks three sections, each made by its own method as a child of the panel: the
 * header, the middle with the list, and the footer. The middle section also sets list_, so list()
 * may be used once the constructor is done. No signals are connected here: pressing a segment or
 * typing a search leaves the rows as they are.
 */
#include "StockPanel.h"

#include "StockContent.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace velomar {

namespace {

using namespace StockContent;

// A row's picture: a file, else the icon theme's by name, else the pixels the item sent,
// else the grid symbol Velomar puts on a tile in its place.
QIcon picture(const QJsonObject& picture) {
    const QString name = picture["icon"].toString();
    // An absolute path is never looked up in the theme: if its file does not exist, the pixels are
    // tried next.
    if (QFileInfo(name).isAbsolute()) {
        if (QFileInfo::exists(name)) return QIcon(name);
    } else if (!name.isEmpty()) {
        QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull()) return icon;
    }
    const QJsonObject pixels = picture["pixels"].toObject();
    const int width = pixels["width"].toInt();
    const int height = pixels["height"].toInt();
    const QByteArray argb = QByteArray::fromBase64(pixels["argb"].toString().toLatin1());
    // The size must match exactly, since QImage would read past a shorter buffer: 22 by 22 pixels
    // need 1936 bytes. Absent pixels give a width of 0 and fail here too. Widening to qsizetype
    // first keeps the product from overflowing int.
    if (width > 0 && height > 0 && argb.size() == qsizetype(width) * height * 4) {
        // This image only borrows the bytes of argb, which go away on return; copy() gives the
        // pixmap data of its own.
        const QImage image(reinterpret_cast<const uchar*>(argb.constData()), width, height,
                           width * 4, QImage::Format_ARGB32);
        return QIcon(QPixmap::fromImage(image.copy()));
    }
    return QIcon::fromTheme(QStringLiteral("view-app-grid-symbolic"));
}

QToolButton* symbolButton(const QJsonObject& symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    const int side = symbol["size"].toInt();
    button->setIconSize(QSize(side, side));
    button->setIcon(themeIcon(symbol));
    return button;
}

QLabel* symbolLabel(const QJsonObject& symbol, QWidget* parent) {
    auto* label = new QLabel(parent);
    const int side = symbol["size"].toInt();
    label->setPixmap(themeIcon(symbol).pixmap(QSize(side, side)));
    return label;
}

}  // namespace

StockPanel::StockPanel(const QJsonObject& panel) : QWidget(nullptr, Qt::Popup) {
    const QRect geometry = toRect(panel["geometry"]);
    setFixedSize(geometry.size());
    move(geometry.topLeft());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header(panel));
    // The only stretch in this layout: the middle takes the height that the header, divider and
    // footer leave.
    layout->addWidget(middle(panel), 1);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    layout->addWidget(footer(panel));
}

// The margins and spacings here are those of Velomar's panel, so that the same things
// stand in about the same places.
QWidget* StockPanel::header(const QJsonObject& panel) {
    auto* header = new QWidget(this);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    auto* icon = new QLabel(header);
    const int side = panel["mark"].toInt();
    icon->setFixedSize(side, side);
    // The mark keeps its proportions, so it may not fill the square: a picture twice as wide as
    // high, at side 40, is 40 by 20 and sits 10 pixels from the top and bottom.
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(mark(side));
    layout->addWidget(icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(textLabel(panel["title"].toObject(), header));
    titles->addWidget(textLabel(panel["subtitle"].toObject(), header));
    layout->addLayout(titles);
    layout->addStretch(1);
    layout->addWidget(symbolButton(panel["refresh"].toObject(), header));
    return header;
}

QWidget* StockPanel::middle(const QJsonObject& panel) {
    auto* middle = new QWidget(this);
    auto* layout = new QVBoxLayout(middle);
    layout->setContentsMargins(16, 0, 16, 12);
    layout->setSpacing(12);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 10, 10, 10);
    searchRow->setSpacing(8);
    searchRow->addWidget(symbolLabel(panel["searchSymbol"].toObject(), middle));
    auto* search = new QLineEdit(middle);
    const QJsonObject field = panel["search"].toObject();
    search->setFrame(false);
    search->setFont(toFont(field["font"]));
    search->setPlaceholderText(field["placeholder"].toString());
    searchRow->addWidget(search, 1);
    layout->addLayout(searchRow);

    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    // A button group is exclusive by default, so checking one segment unchecks the other. It only
    // ties the buttons together; the layout places them.
    auto* group = new QButtonGroup(middle);
    for (const QJsonValue& each : panel["segments"].toArray()) {
        const QJsonObject segment = each.toObject();
        auto* button = new QPushButton(segment["text"].toString(), middle);
        button->setFont(toFont(segment["font"]));
        button->setCheckable(true);
        button->setChecked(segment["checked"].toBool());
        group->addButton(button);
        segments->addWidget(button, 1);
    }
    layout->addLayout(segments);

    const QJsonArray fonts = panel["rowFonts"].toArray();
    const QSize row(0, panel["rowHeight"].toInt());
    // The view does not own its model, so the model is given a parent that frees it.
    auto* rows = new QStandardItemModel(middle);
    for (const QJsonValue& each : panel["rows"].toArray()) {
        const QJsonObject shown = each.toObject();
        auto* item = new QStandardItem(
            picture(shown["picture"].toObject()),
            shown["name"].toString() + QLatin1Char('\n') + shown["title"].toString());
        // One item holds both lines and has one font, so the first of the row fonts serves the
        // name and the title alike.
        item->setFont(toFont(fonts[0]));
        item->setSizeHint(row);
        item->setEditable(false);
        rows->appendRow(item);
    }
    list_ = new QListView(middle);
    // Lets the view measure one item for all, which holds because every item got the same size
    // hint.
    list_->setUniformItemSizes(true);
    const int icon = panel["rowIcon"].toInt();
    list_->setIconSize(QSize(icon, icon));
    list_->setModel(rows);
    // The items of the other list are held but not shown, as Velomar holds them.
    const QJsonArray shownRows = panel["rows"].toArray();
    // Hiding must follow setModel, as the view forgets hidden rows when its model changes. Each
    // JSON entry added exactly one item, so its index is also its model row; here row is that
    // index, not the size above.
    for (int row = 0; row < shownRows.size(); ++row) {
        if (shownRows[row].toObject()["hidden"].toBool()) list_->setRowHidden(row, true);
    }
    layout->addWidget(list_, 1);

    auto* hint = textLabel(panel["hint"].toObject(), middle);
    // The panel's width is fixed, so a long hint has to break into lines to fit.
    hint->setWordWrap(true);
    layout->addWidget(hint);
    return middle;
}

QWidget* StockPanel::footer(const QJsonObject& panel) {
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(20, 13, 20, 13);
    const QJsonObject shown = panel["dot"].toObject();
    auto* dot = new QLabel(footer);
    const int side = shown["size"].toInt();
    dot->setFixedSize(side, side);
    // The dot is an empty label filled with its colour, thus a square; without this the palette's
    // Window colour would not be painted.
    dot->setAutoFillBackground(true);
    QPalette palette = dot->palette();
    palette.setColor(QPalette::Window, toColour(shown["colour"]));
    dot->setPalette(palette);
    layout->addWidget(dot);
    layout->addWidget(textLabel(panel["status"].toObject(), footer));
    layout->addStretch(1);
    layout->addWidget(symbolButton(panel["settings"].toObject(), footer));
    return footer;
}

}  // namespace velomar
