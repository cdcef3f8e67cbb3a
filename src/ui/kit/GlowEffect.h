#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <functional>

class QPainter;

namespace vespera {

// Blurs and glows for the drawn look. A glow is a shadow without offset: the shape's
// coverage in one colour, blurred, painted under the shape. A radius counts as two
// standard deviations of the Gaussian, as for a shadow radius.
class GlowEffect {
public:
    using Drawing = std::function<void(QPainter&)>;

    // A blurred copy of a premultiplied image; radius in the image's own pixels.
    static QImage blurred(const QImage& image, qreal radius);

    // Draws `draw` (in the painter's coordinates, within `bounds`) blurred by radius.
    static void paintBlurred(QPainter& painter, const QRectF& bounds, qreal radius,
                             const Drawing& draw);

    // Paints the glow of what `draw` covers; the shape itself is not painted.
    static void paintGlow(QPainter& painter, const QRectF& bounds, const QColor& color,
                          qreal radius, const Drawing& draw);

    // How far a blur of this radius reaches beyond the shape.
    static qreal reach(qreal radius);
};

} // namespace vespera
