#pragma once

#include <QPainterPath>
#include <QRectF>

namespace vespera {

// A rounded rectangle with continuous corners: each corner eases out of the straight
// edge instead of meeting it as a circular arc, so the curvature has no visible jump.
// The curve starts further along the edge than a circular corner of the same radius
// would, and the radius shrinks as needed to fit small rectangles.
class ContinuousRoundedRect {
public:
    static QPainterPath path(const QRectF& rect, qreal radius);

    // How far along each edge the corner curve reaches, in multiples of the radius.
    static constexpr qreal kCornerReach = 1.528;
};

} // namespace vespera
