#pragma once

#include <QColor>
#include <QRectF>
#include <QTransform>
#include <functional>

class QImage;
class QPainter;

namespace vespera {

// How every keycap control looks while the mouse button is held on it: the whole label
// shrinks to 97 % about its centre and darkens by 0.04. There is no animation; the look
// follows the pressed state at once.
class KeyPressStyle {
public:
    static constexpr qreal kPressedScale = 0.97;
    static constexpr qreal kPressedBrightness = -0.04;

    using Label = std::function<void(QPainter&)>;

    // Draws `label` (in the painter's coordinates, within `bounds`) pressed or not.
    static void draw(QPainter& painter, const QRectF& bounds, bool pressed, const Label& label);

    // The mapping the pressed look applies to everything drawn within `bounds`.
    static QTransform transform(const QRectF& bounds, bool pressed);

    // A single colour as the pressed look shows it.
    static QColor adjusted(const QColor& color, bool pressed);

    // Adds `amount` (-1 to 1) to every colour component of a premultiplied image, as a
    // brightness adjustment does; transparent pixels stay transparent.
    static void adjustBrightness(QImage& image, qreal amount);
};

} // namespace vespera
