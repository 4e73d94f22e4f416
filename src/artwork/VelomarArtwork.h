#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>

class QPainter;

// The application's mark, drawn on demand from one picture in two forms: the pale
// rounded square with the mark (the panel header's application icon) and the
// template form (the status item), a mask that takes the colour of the text it sits on.
namespace velomar::VelomarArtwork {

// The part of the mark picture that is drawn, in the picture's own pixels: all of
// it (resources/VelomarMark.py draws the mark alone, small enough to load at once).
inline const QRectF sourceCrop{0, 0, 216, 316};
// Qt resource path of the mark picture compiled into the program.
inline constexpr const char* markResource = ":/velomar/VelomarMark.png";

// The mark picture, loaded once on first use; null when the resource is missing or
// unreadable (it is not retried).
const QImage& mark();

// Draws the mark into `target` (a square): appIcon=true the pale rounded square + mark;
// appIcon=false the template form, the mark filled with `templateTint`.
void draw(QPainter& painter, const QRectF& target, bool appIcon, const QColor& templateTint);
// The same from a given picture; a null `picture` draws the fallbacks (only the pale
// square for the icon, nothing for the template).
void draw(QPainter& painter, const QRectF& target, bool appIcon, const QColor& templateTint,
          const QImage& picture);

// size × size device-independent pixels, drawn on demand at whatever resolution it is
// asked for. The template form takes the palette's text colour of the widget it is
// painted on (the application palette's when rendered to a pixmap).
QIcon image(qreal size, bool appIcon);
// True exactly for the template form.
bool isTemplate(const QIcon& icon);

}  // namespace velomar::VelomarArtwork
