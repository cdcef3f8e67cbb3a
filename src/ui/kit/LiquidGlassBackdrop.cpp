/*
 * Fills a rectangle with the brand background colour, fully opaque when m_reduceTransparency is
 * set and at kThinMaterialOpacity otherwise.
 */
#include "LiquidGlassBackdrop.h"

#include "VespBrand.h"

#include <QPainter>

namespace vespera {

bool LiquidGlassBackdrop::systemReducesTransparency()
{
    return false;
}

QColor LiquidGlassBackdrop::fillColor() const
{
    QColor c = VespBrand::background();
    c.setAlphaF(static_cast<float>(m_reduceTransparency ? 1.0 : kThinMaterialOpacity));
    return c;
}

void LiquidGlassBackdrop::paint(QPainter& painter, const QRectF& rect) const
{
    painter.fillRect(rect, fillColor());
}

} // namespace vespera
