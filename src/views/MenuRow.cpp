/*
 * Draws a list row without any widgets in it and turns mouse and tooltip events on the row into
 * actions and texts. buttonRects() splits the row's rectangle into the control rectangles, and
 * painting, clicks and tooltips all start from it. A left click runs through editorEvent(), which
 * stores the pressed control in the view and on a matching release calls the view's press(), where
 * a disabled control is turned away. Hover, highlight, focus and the pressed control live in the
 * view, so the delegate itself keeps just the view and two fonts.
 */
#include "views/MenuRow.h"

#include "views/FocusRing.h"
#include "views/ItemIconCache.h"
#include "views/ItemListModel.h"
#include "views/ItemListView.h"
#include "views/PanelColors.h"
#include "views/PanelFonts.h"
#include "views/Spinner.h"
#include "views/Symbols.h"
#include "views/WidgetText.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace velomar {
namespace {

constexpr qreal labelPadding = 10;
constexpr qreal labelSpacing = 11;
// Kept free between the names and the eye, on top of the label's right padding.
constexpr qreal minimumSpacer = 3;
constexpr qreal controlHeight = 34;
constexpr int eyeSize = 16;
constexpr int chevronSize = 10;
constexpr int starSize = 15;
constexpr float highlightOpacity = 0.16f;

// The cast is unchecked: the index must be valid and come straight from an ItemListModel, so a
// proxy model between the list and its view would break it.
const ItemListModel& listModel(const QModelIndex& index) {
    return *static_cast<const ItemListModel*>(index.model());
}

}  // namespace

const QRectF& RowButtons::operator[](RowControl control) const {
    switch (control) {
        case RowControl::open:
            return open;
        case RowControl::visibility:
            return visibility;
        case RowControl::chevron:
            return chevron;
        case RowControl::favorite:
            return favorite;
    }
    return open;
}

// Neighbouring rectangles share an edge and QRectF counts its edges as inside, so a point exactly
// on a shared edge goes to the control that comes first in rowControls. Points above or below the
// 34-high controls, or in the gap under the row, give none.
std::optional<RowControl> RowButtons::at(const QPointF& point) const {
    for (RowControl control : rowControls) {
        if ((*this)[control].contains(point)) return control;
    }
    return std::nullopt;
}

// The view creates its delegate while its own members are still being initialised, so the
// reference may be stored here but not used yet. As the QObject parent, the view also deletes the
// delegate.
MenuRow::MenuRow(ItemListView& view)
    : QStyledItemDelegate(&view),
      view_(view),
      nameFont_(PanelFonts::system(13, QFont::Medium)),
      titleFont_(PanelFonts::system(11)) {}

// Names and sizes must match what paint() asks for; a symbol added or resized there needs the same
// change here to be drawn ahead.
void MenuRow::prepare(qreal devicePixelRatio) {
    for (const char* symbol : {"eye", "eye.slash"}) {
        Symbols::prepare(symbol, eyeSize, devicePixelRatio);
    }
    Symbols::prepare("chevron.right", chevronSize, devicePixelRatio);
    for (const char* symbol : {"star", "star.fill"}) {
        Symbols::prepare(symbol, starSize, devicePixelRatio);
    }
}

// Lays the controls out from the right edge; the label takes what remains. For a row 300 wide at x
// = 0 the star spans 270–300, the chevron 246–270, the eye 216–246 and the label 0–216. The given
// height is ignored, because a list index's rectangle also holds the spacing below the row.
RowButtons MenuRow::buttonRects(const QRectF& rowRect) {
    const QRectF row(rowRect.x(), rowRect.y(), rowRect.width(), rowHeight);
    // Centres 34 in 49, which leaves 7.5 above and below.
    const qreal top = row.center().y() - controlHeight / 2;
    RowButtons buttons;
    buttons.favorite = QRectF(row.right() - 30, top, 30, controlHeight);
    buttons.chevron = QRectF(buttons.favorite.left() - 24, top, 24, controlHeight);
    buttons.visibility = QRectF(buttons.chevron.left() - 30, top, 30, controlHeight);
    buttons.open = QRectF(row.left(), row.top(), buttons.visibility.left() - row.left(), rowHeight);
    return buttons;
}

// The star is answered before the model is asked anything. The label and the chevron depend on the
// model-wide switch alone; the eye also needs a row without a reason against hiding and with no
// move under way. `row` must be a valid row for the eye.
bool MenuRow::enabled(const ItemListModel& model, int row, RowControl control) {
    if (control == RowControl::favorite) return true;  // never disabled
    if (model.visibilityDisabled()) return false;
    if (control != RowControl::visibility) return true;
    return model.row(row).hidingUnavailable.empty() && model.movingRow() != row;
}

QString MenuRow::accessibleName(const RowValues& row, RowControl control, AppLanguage language) {
    if (showsProgress(row, control)) return {};
    const std::string& name = row.item.record.application;
    switch (control) {
        case RowControl::open:
        case RowControl::chevron:
            return q(language.openMenu(name));
        case RowControl::visibility:
            return q(language.action(name, row.hidden));
        case RowControl::favorite:
            // Names what a press would do, not the present state: a favourite row offers removal.
            return q(language.text(row.favorite ? "Favorilerden çıkar" : "Favorilere ekle"));
    }
    return {};
}

QString MenuRow::toolTip(const RowValues& row, RowControl control, AppLanguage language) {
    if (showsProgress(row, control)) return {};
    switch (control) {
        case RowControl::open:
        case RowControl::chevron:
            return q(language.text("Uygulamanın menüsünü aç"));
        case RowControl::visibility:
            // The reason replaces the show/hide text, so an eye that is disabled for it explains
            // why.
            if (!row.hidingUnavailable.empty()) return q(language.text(row.hidingUnavailable));
            return q(language.text(row.hidden ? "Menü çubuğunda göster" : "Menü çubuğunda gizle"));
        case RowControl::favorite:
            return q(language.text(row.favorite ? "Favorilerden çıkar"
                                                : "Favorilere ekle; listenin başında göster"));
    }
    return {};
}

// Gives the state where toolTip() gives the action: a hidden row reads "Gizli" here and "Menü
// çubuğunda göster" there.
QString MenuRow::value(const RowValues& row, RowControl control, AppLanguage language) {
    // Where nothing can be hidden, the reason is what the eye has to say.
    if (control != RowControl::visibility || showsProgress(row, control) ||
        !row.hidingUnavailable.empty()) {
        return {};
    }
    return q(language.text(row.hidden ? "Gizli" : "Görünür"));
}

// 49 for the row plus 4 of spacing makes 53. The spacing belongs to the index's rectangle, which
// is why painting and hit-testing cut it back to rowHeight.
QSize MenuRow::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {0, rowHeight + rowSpacing};
}

void MenuRow::paintLabel(QPainter& painter, const QRectF& area, const RowValues& row,
                         const PanelColors& colours, bool enabled) const {
    painter.save();
    if (!enabled) painter.setOpacity(0.5);
    const QRectF icon(area.left() + labelPadding, area.center().y() - iconSide / 2.0, iconSide,
                      iconSide);
    // The cache reports whether it drew the picture; an item without an icon, or one the cache
    // could not draw, gets the placeholder tile.
    const bool drawn = row.item.icon && view_.itemIcons().paint(painter, icon, *row.item.icon);
    if (!drawn) {
        // Same size as a real icon, so every row's names line up.
        QPainterPath tile;
        tile.addRoundedRect(icon, 7, 7);
        painter.fillPath(tile, colours.quaternaryFill);
        Symbols::paint(painter, QRectF(icon.center() - QPointF(8, 8), QSizeF(16, 16)),
                       "square.grid.2x2.fill", colours.secondary);
    }

    const qreal textLeft = icon.right() + labelSpacing;
    // With a label 216 wide from x = 0, the icon spans 10–39, the text starts at 50 and gets 216 -
    // 10 - 3 - 50 = 153. Both lines are elided to this width, so they stop short of the eye.
    const qreal textWidth = area.right() - labelPadding - minimumSpacer - textLeft;
    const QFontMetricsF nameMetrics(nameFont_);
    const QFontMetricsF titleMetrics(titleFont_);
    // Both lines are centred as one block from font heights, not from the texts, so an empty title
    // does not shift the name.
    const qreal block = nameMetrics.height() + 3 + titleMetrics.height();
    const qreal top = area.center().y() - block / 2;
    painter.setFont(nameFont_);
    painter.setPen(colours.primary);
    painter.drawText(
        QRectF(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(q(row.item.record.application), Qt::ElideRight, textWidth));
    painter.setFont(titleFont_);
    painter.setPen(colours.secondary);
    painter.drawText(
        QRectF(textLeft, top + nameMetrics.height() + 3, textWidth, titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(q(row.item.record.title), Qt::ElideRight, textWidth));
    painter.restore();
}

void MenuRow::paint(QPainter* painter, const QStyleOptionViewItem& option,
                    const QModelIndex& index) const {
    const ItemListModel& model = listModel(index);
    const int rowIndex = index.row();
    const RowValues& row = model.row(rowIndex);
    const PanelColors colours = PanelColors::from(option.palette);
    const RowButtons buttons = buttonRects(option.rect);
    const QRectF rowRect(option.rect.x(), option.rect.y(), option.rect.width(), rowHeight);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The highlighted row (the one Return opens) stands out more than the hovered one.
    const bool highlighted = view_.showsHighlight(rowIndex);
    // The highlight wins when the pointer is on the highlighted row, so the two tints do not add
    // up.
    if (highlighted || view_.hoveredRow() == rowIndex) {
        QColor tint = highlighted ? colours.teal : colours.primary;
        tint.setAlphaF(highlighted ? highlightOpacity : 0.055f);
        QPainterPath background;
        background.addRoundedRect(rowRect, 10, 10);
        painter->fillPath(background, tint);
    }

    paintLabel(*painter, buttons.open, row, colours, enabled(model, rowIndex, RowControl::open));

    auto tone = [&](RowControl control, const QColor& colour) {
        return enabled(model, rowIndex, control) ? colour : colours.tertiary;
    };
    // The spinner takes the eye's place around the same centre. Its phase is read at paint time;
    // the view's 50 ms timer repaints this control's rectangle to make it turn.
    if (row.moving) {
        Spinner::paint(*painter,
                       QRectF(buttons.visibility.center() - QPointF(8, 8), QSizeF(16, 16)),
                       Spinner::currentPhase(), colours.secondary);
    } else {
        Symbols::paint(*painter,
                       QRectF(buttons.visibility.center() - QPointF(eyeSize / 2.0, eyeSize / 2.0),
                              QSizeF(eyeSize, eyeSize)),
                       row.hidden ? "eye.slash" : "eye",
                       tone(RowControl::visibility, colours.primary));
    }
    Symbols::paint(*painter,
                   QRectF(buttons.chevron.center() - QPointF(chevronSize / 2.0, chevronSize / 2.0),
                          QSizeF(chevronSize, chevronSize)),
                   "chevron.right", tone(RowControl::chevron, colours.primary));
    // The star skips tone() because it is never disabled; its colour shows the favourite state
    // instead.
    Symbols::paint(*painter,
                   QRectF(buttons.favorite.center() - QPointF(starSize / 2.0, starSize / 2.0),
                          QSizeF(starSize, starSize)),
                   row.favorite ? "star.fill" : "star",
                   row.favorite ? colours.orange : colours.secondary);

    // The ring needs the list itself to have the keyboard. While the search field steers the list,
    // the row is tinted but has no ring.
    if (view_.hasFocus() && view_.currentIndex() == index) {
        const QRectF focused = buttons[view_.focusedControl()];
        FocusRing::paint(*painter, focused.adjusted(1.5, 1.5, -1.5, -1.5), colours,
                         view_.focusedControl() == RowControl::open ? 9 : 6);
    }
    painter->restore();
}

// A double click counts as another press, so press, release, double click, release acts twice. The
// press is kept by item identity and not by row: if a reset puts another item under the pointer
// before the release, nothing happens.
bool MenuRow::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                          const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseButtonDblClick) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const std::optional<RowControl> control = buttonRects(option.rect).at(mouse->position());
    const std::string& id = listModel(index).item(index.row()).record.id;
    if (event->type() == QEvent::MouseButtonRelease) {
        const bool same = control && view_.pressedControl() == std::pair(id, *control);
        // Cleared before acting, because the action may change the model and the list with it.
        view_.setPressedControl(std::nullopt);
        if (same) view_.press(index.row(), *control);
        return true;
    }
    // A press between the controls stores none, so a release that follows cannot match an earlier
    // press.
    view_.setPressedControl(control ? std::optional(std::pair(id, *control)) : std::nullopt);
    return true;
}

bool MenuRow::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                        const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const RowButtons buttons = buttonRects(option.rect);
    const std::optional<RowControl> control = buttons.at(event->pos());
    if (!control) {
        // Takes down a tip still showing from a neighbouring control.
        QToolTip::hideText();
        return true;
    }
    const ItemListModel& model = listModel(index);
    const QString text = toolTip(model.row(index.row()), *control, model.language());
    if (text.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // Given the control's rectangle, Qt hides the tip as soon as the pointer leaves it, so the
    // next control can show its own.
    QToolTip::showText(event->globalPos(), text, view, buttons[*control].toRect());
    return true;
}

}  // namespace velomar
