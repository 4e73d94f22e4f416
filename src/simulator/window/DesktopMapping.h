#pragma once

#include "platform/Point.h"
#include "platform/Rect.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace velomar::sim {

// Window-server coordinates (points, y down, origin at the primary screen's top-left)
// to the desktop view's pixels and back: the screens' bounding box, scaled.
class DesktopMapping {
public:
    DesktopMapping() = default;
    DesktopMapping(const Rect& bounds, double scale) : bounds_(bounds), scale_(scale) {}

    // The largest scale, at most 1, at which `desktop` fits into `available`.
    static double fitScale(QSizeF desktop, QSizeF available);

    QPointF toView(Point p) const;
    QRectF toView(const Rect& r) const;
    Point toDesktop(QPointF p) const;
    QSizeF viewSize() const;
    double scale() const { return scale_; }

private:
    Rect bounds_;
    double scale_ = 1;
};

}  // namespace velomar::sim
