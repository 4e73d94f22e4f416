#pragma once

#include <QString>
#include <QWidget>

#include <string>

namespace velomar {

// The model's texts are UTF-8 std::strings; Qt's widgets take QString.
inline QString q(const std::string& text) { return QString::fromStdString(text); }

// Names the widget for a screen reader only when the name changes: every change is
// announced, and a sync that changed nothing must stay silent.
inline void setNames(QWidget& widget, const QString& name) {
    if (widget.accessibleName() != name) widget.setAccessibleName(name);
}

}  // namespace velomar
