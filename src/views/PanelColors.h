#pragma once

#include <QColor>
#include <QPalette>

namespace velomar {

// Which of the panel's colours a symbol or text takes.
enum class ColourRole { primary, secondary, teal, orange };

// The panel's colours, derived from the palette it is drawn with so that it reads
// well light and dark: the system teal and orange in their light or dark variant,
// the secondary text and the translucent fills from the palette's text colour.
struct PanelColors {
    QColor primary;
    QColor secondary;
    QColor tertiary;
    QColor teal;
    QColor orange;
    QColor quaternaryFill;
    QColor material;

    QColor role(ColourRole which) const;

    static bool isDark(const QPalette& palette);
    static PanelColors from(const QPalette& palette);
};

}  // namespace velomar
