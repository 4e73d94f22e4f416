#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <optional>
#include <string_view>

class QPainter;

namespace velomar::Symbols {

// The freedesktop icon-theme name that stands for a symbol name ("eye", "gearshape", ...);
// absent for the symbols the theme lacks, which are drawn ("1.circle", "2.circle",
// "3.circle", "menubar.arrow.down.rectangle", and the circled crosses "xmark.circle"
// and "xmark.circle.fill", which Adwaita has only as a backspace key and a bare cross)
// and for unknown names.
std::optional<QString> themeName(std::string_view symbol);
// True when `symbol` is one of the names the panel uses.
bool known(std::string_view symbol);

// Paints the symbol centred in `target`, fitted to its smaller side, tinted `colour`
// like the text beside it.
void paint(QPainter& painter, const QRectF& target, std::string_view symbol, const QColor& colour);
// The same as a pixmap of `side` device-independent pixels at `devicePixelRatio`.
QPixmap pixmap(std::string_view symbol, int side, const QColor& colour,
               qreal devicePixelRatio = 1.0);

// Reads and draws the symbol at `side` device-independent pixels ahead, so that the
// first panel finds it drawn (kept, whatever colour it is given later).
void prepare(std::string_view symbol, int side, qreal devicePixelRatio);

// The Adwaita theme's picture of an icon-theme name, whatever theme the desktop names, so
// that the panel's symbols look the same everywhere: its scalable drawing, which serves
// every size, else every fixed size it has. Null when Adwaita lacks it. Kept per name, the
// misses too: Adwaita changes only with the system.
QIcon adwaitaIcon(const QString& name);

}  // namespace velomar::Symbols
