/*
 * Draws a label as it is or, when pressed, through an offscreen layer that is darkened and then
 * painted back shrunk about the centre. draw() gets its geometry from transform() and its
 * darkening from adjustBrightness(). adjusted() applies the same shift to a single colour, so
 * something painted outside the label can follow the press. The constants must stay shared, or the
 * label and its surroundings would drift apart.
 */
#include "KeyPressStyle.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vespera {

QTransform KeyPressStyle::transform(const QRectF& bounds, bool pressed)
{
    if (!pressed)
        return {};
    const QPointF c = bounds.center();
    // Factors apply left to right: centre to the origin, scale, then back. With bounds 100 wide, x
    // = 0 goes to -50, -48.5 and then 1.5.
    return QTransform::fromTranslate(-c.x(), -c.y()) *
           QTransform::fromScale(kPressedScale, kPressedScale) *
           QTransform::fromTranslate(c.x(), c.y());
}

QColor KeyPressStyle::adjusted(const QColor& color, bool pressed)
{
    if (!pressed)
        return color;
    const QColor c = color.toRgb();
    auto shift = [](float v) {
        return std::clamp(v + static_cast<float>(kPressedBrightness), 0.0f, 1.0f);
    };
    return QColor::fromRgbF(shift(c.redF()), shift(c.greenF()), shift(c.blueF()), c.alphaF());
}

void KeyPressStyle::adjustBrightness(QImage& image, qreal amount)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int offset = static_cast<int>(std::lround(amount * 255.0));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            // Premultiplied: the shift scales with the pixel's coverage.
            const int d = (offset * a + (offset < 0 ? -127 : 127)) / 255;
            // A premultiplied component may not exceed its alpha, so the upper limit is a, not
            // 255. With offset -10 and a = 128, d is -1407 / 255 = -5, half the full shift.
            auto c = [&](int v) { return std::clamp(v + d, 0, a); };
            line[x] = qRgba(c(qRed(p)), c(qGreen(p)), c(qBlue(p)), a);
        }
    }
}

void KeyPressStyle::draw(QPainter& painter, const QRectF& bounds, bool pressed, const Label& label)
{
    if (!pressed) {
        label(painter);
        return;
    }
    // The darkening needs the label's pixels, so it is drawn into a layer first.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Whole pixels that cover fractional bounds; whatever the label paints outside them is cut off
    // while pressed.
    const QRectF area = bounds.toAlignedRect();
    QImage layer((area.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        // The scope ends this painter before the layer's pixels are changed directly.
        QPainter lp(&layer);
        lp.setRenderHints(painter.renderHints());
        lp.translate(-area.topLeft());
        label(lp);
    }
    adjustBrightness(layer, kPressedBrightness);

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Combined with the painter's existing transform, so the shrink happens in the caller's
    // coordinates.
    painter.setTransform(transform(bounds, true), true);
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

} // namespace vespera
