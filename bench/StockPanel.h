#pragma once

#include <QJsonObject>
#include <QWidget>

class QListView;

namespace velomar {

// Velomar's panel as Qt's stock widgets show it, a popup of the same size at the same
// place: the header (mark, title, subtitle and refresh button), the search row (symbol
// and QLineEdit), two QPushButtons for the visible and hidden lists, a QListView over a
// QStandardItemModel of the same items (the item's picture, its name and title on two
// lines, at the row height and icon size of Velomar's rows; the hidden list's items held
// as hidden rows), the usage hint, and the
// footer (dot, count and settings button), in the same texts, fonts and symbols. `panel`
// is ShownContent's "panel" object.
class StockPanel final : public QWidget {
public:
    explicit StockPanel(const QJsonObject& panel);

    QListView& list() const { return *list_; }

private:
    QWidget* header(const QJsonObject& panel);
    QWidget* middle(const QJsonObject& panel);
    QWidget* footer(const QJsonObject& panel);

    QListView* list_ = nullptr;
};

}  // namespace velomar
