/*
 * Draws the mark by handing painter, square and tint unchanged to the artwork code.
 */
#include "simulator/window/MarkPainter.h"

#include "artwork/VelomarArtwork.h"

namespace velomar::sim {

void paintVelomarMark(QPainter& painter, const QRectF& rect, bool appIcon,
                      const QColor& templateTint) {
    VelomarArtwork::draw(painter, rect, appIcon, templateTint);
}

}  // namespace velomar::sim
