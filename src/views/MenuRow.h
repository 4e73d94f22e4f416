#pragma once

#include "settings/AppLanguage.h"
#include "views/RowValues.h"

#include <QFont>
#include <QRectF>
#include <QStyledItemDelegate>

#include <optional>

namespace velomar {

class ItemListModel;
class ItemListView;

// The rectangles of a row's four controls; one computation serves painting, clicks,
// tooltips and the screen reader, so they always agree.
struct RowButtons {
    QRectF open;        // the padded label: icon, names and the spacer
    QRectF visibility;  // 30 × 34
    QRectF chevron;     // 24 × 34
    QRectF favorite;    // 30 × 34

    const QRectF& operator[](RowControl control) const;
    std::optional<RowControl> at(const QPointF& point) const;
};

// The item list's painting delegate (a QStyledItemDelegate of ItemListView): no
// widget per row. It paints one row of the item list and turns clicks on its
// controls into presses:
// the item's icon and names, the hide/show eye (or a progress indicator while the
// item moves), the chevron and the favourite star. A press acts on release over the
// control it started on.
class MenuRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 49;  // 29-point icon padded 10 on both sides
    static constexpr int rowSpacing = 4;
    static constexpr int iconSide = 29;

    explicit MenuRow(ItemListView& view);

    // Draws the row's symbols ahead (see MenuView::prepare).
    static void prepare(qreal devicePixelRatio);

    static RowButtons buttonRects(const QRectF& rowRect);
    static bool enabled(const ItemListModel& model, int row, RowControl control);

    // Whether the control's slot shows a progress indicator instead (the eye of a row
    // whose icon moves): it then offers no name, tooltip, value or action.
    static bool showsProgress(const RowValues& row, RowControl control) {
        return control == RowControl::visibility && row.moving;
    }
    // Texts a control offers, as a screen reader and the tooltip give them.
    static QString accessibleName(const RowValues& row, RowControl control, AppLanguage language);
    static QString toolTip(const RowValues& row, RowControl control, AppLanguage language);
    // The eye's value: "Gizli" or "Görünür" in the language; empty for the others.
    static QString value(const RowValues& row, RowControl control, AppLanguage language);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    void paintLabel(QPainter& painter, const QRectF& area, const RowValues& row,
                    const struct PanelColors& colours, bool enabled) const;

    ItemListView& view_;
    QFont nameFont_;
    QFont titleFont_;
};

}  // namespace velomar
