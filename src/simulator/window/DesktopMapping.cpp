/*
 * Shifts by the corner of the screens' bounding box and scales both axes alike, so toDesktop
 * undoes toView for any non-zero scale.
 */
#include "simulator/window/DesktopMapping.h"

#include <algorithm>

namespace velomar::sim {

double DesktopMapping::fitScale(QSizeF desktop, QSizeF available) {
    // An empty size on either side gives 1, which also keeps the divisions below away from zero.
    if (desktop.width() <= 0 || desktop.height() <= 0) return 1;
    if (available.width() <= 0 || available.height() <= 0) return 1;
    // A 5120 × 1440 desktop in 2560 × 1000 gives min(1, 0.5, 0.69) = 0.5.
    return std::min(
        {1.0, available.width() / desktop.width(), available.height() / desktop.height()});
}

QPointF DesktopMapping::toView(Point p) const {
    return {(p.x - bounds_.minX()) * scale_, (p.y - bounds_.minY()) * scale_};
}

QRectF DesktopMapping::toView(const Rect& r) const {
    return {toView(Point{r.minX(), r.minY()}), QSizeF(r.width() * scale_, r.height() * scale_)};
}

Point DesktopMapping::toDesktop(QPointF p) const {
    return {p.x() / scale_ + bounds_.minX(), p.y() / scale_ + bounds_.minY()};
}

QSizeF DesktopMapping::viewSize() const {
    return {bounds_.width() * scale_, bounds_.height() * scale_};
}

}  // namespace velomar::sim
