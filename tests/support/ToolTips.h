#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QString>
#include <QToolTip>
#include <QWidget>

namespace velomar::test {

// The tool tip a pointer resting at `point` of `target` brings up (empty for none), as
// Qt asks for it after its delay. A tip already shown is taken away at once first: Qt
// itself lets it linger a moment, which would pass for an answer.
inline QString toolTipAt(QWidget& target, QPoint point) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("qtooltip_label")) window->hide();
    }
    QHelpEvent help(QEvent::ToolTip, point, target.mapToGlobal(point));
    QCoreApplication::sendEvent(&target, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace velomar::test
