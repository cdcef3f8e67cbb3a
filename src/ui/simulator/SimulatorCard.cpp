#include "SimulatorCard.h"

#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/VespBrand.h"

#include <QPainter>
#include <QPainterPath>

namespace vespera {

void SimulatorCard::paint(QPainter& painter, const QRectF& bounds)
{
    // The outline lies inside the bounds, so nothing is clipped.
    const QRectF card =
        bounds.adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
    const QPainterPath shape = ContinuousRoundedRect::path(card, kCornerRadius);
    painter.fillPath(shape, VespBrand::subtleBg());
    painter.strokePath(shape, QPen(VespBrand::border(), kBorderWidth));
}

} // namespace vespera
