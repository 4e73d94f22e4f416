/*
 * Forwards to VelomarArtwork::draw, passing every argument through unchanged, so the drawing
 * itself stays there.
 */
#include "desktop/MarkPainter.h"

#include "artwork/VelomarArtwork.h"

namespace velomar::desktop {

void paintVelomarMark(QPainter& painter, const QRectF& rect, bool appIcon,
                      const QColor& templateTint) {
    VelomarArtwork::draw(painter, rect, appIcon, templateTint);
}

}  // namespace velomar::desktop
