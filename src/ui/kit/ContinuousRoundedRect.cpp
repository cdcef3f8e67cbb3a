#include "ContinuousRoundedRect.h"

#include <algorithm>

namespace vespera {

namespace {

// Control points of the one cubic per corner, in multiples of the radius from the
// corner. Chosen so the curve's midpoint sits where a circular corner's would, and the
// curvature at both ends is small.
constexpr qreal kControl = 0.29;

} // namespace

QPainterPath ContinuousRoundedRect::path(const QRectF& rect, qreal radius)
{
    QPainterPath p;
    if (rect.isEmpty())
        return p;
    const qreal maxReach = std::min(rect.width(), rect.height()) / 2;
    const qreal reach = std::clamp(radius * kCornerReach, 0.0, maxReach);
    if (reach <= 0) {
        p.addRect(rect);
        return p;
    }
    const qreal c = reach / kCornerReach * kControl;
    const qreal l = rect.left();
    const qreal r = rect.right();
    const qreal t = rect.top();
    const qreal b = rect.bottom();

    p.moveTo(l + reach, t);
    p.lineTo(r - reach, t);
    p.cubicTo(r - c, t, r, t + c, r, t + reach);
    p.lineTo(r, b - reach);
    p.cubicTo(r, b - c, r - c, b, r - reach, b);
    p.lineTo(l + reach, b);
    p.cubicTo(l + c, b, l, b - c, l, b - reach);
    p.lineTo(l, t + reach);
    p.cubicTo(l, t + c, l + c, t, l + reach, t);
    p.closeSubpath();
    return p;
}

} // namespace vespera
