#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QPixmap>
#include <QRect>

// Reading ShownContent's JSON into what Qt's stock widgets take: rectangles, fonts,
// colours, labels and the mark picture. Only Qt: the stock program links nothing of
// Velomar's.
namespace velomar::StockContent {

inline QRect toRect(const QJsonValue& value) {
    const QJsonArray r = value.toArray();
    return QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble())
        .toAlignedRect();
}

inline QColor toColour(const QJsonValue& value) { return QColor(value.toString()); }

inline QFont toFont(const QJsonValue& value) {
    QFont font;
    font.fromString(value.toString());
    return font;
}

// A label showing a text of the content in its font and colour.
inline QLabel* textLabel(const QJsonObject& text, QWidget* parent) {
    auto* label = new QLabel(text["text"].toString(), parent);
    label->setFont(toFont(text["font"]));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, toColour(text["colour"]));
    label->setPalette(palette);
    return label;
}

// A symbol of the panel by its icon-theme name, as Qt finds it.
inline QIcon themeIcon(const QJsonObject& symbol) {
    return QIcon::fromTheme(symbol["icon"].toString());
}

// Velomar's mark, the picture its program carries, at `side` pixels square at most.
inline QPixmap mark(int side) {
    static const QPixmap picture(QStringLiteral(":/stock/VelomarMark.png"));
    return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace velomar::StockContent
