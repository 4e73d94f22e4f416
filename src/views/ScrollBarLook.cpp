/*
 * Builds a style sheet for a vertical scroll bar from the panel's colours and sets it when it
 * differs from the current one.
 */
#include "views/ScrollBarLook.h"

#include <QScrollBar>

namespace velomar::ScrollBarLook {

void apply(QScrollBar& bar, const PanelColors& colours) {
    // The thumb is the primary colour at 28 % opacity, which reaches the sheet as an alpha of 71
    // out of 255. The 2px side margins leave it 5 of the bar's 9 pixels.
    QColor thumb = colours.primary;
    thumb.setAlphaF(0.28f);
    const QString sheet =
        QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 9px; margin: 0; }"
            "QScrollBar::handle:vertical { background: rgba(%1, %2, %3, %4); border-radius: 3px;"
            " min-height: 28px; margin: 1px 2px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(thumb.red())
            .arg(thumb.green())
            .arg(thumb.blue())
            .arg(thumb.alpha());
    // Restyling is not cheap; the panel syncs often and the colours rarely change.
    if (bar.styleSheet() != sheet) bar.setStyleSheet(sheet);
}

}  // namespace velomar::ScrollBarLook
