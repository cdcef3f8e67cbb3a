/*
 * Renders a drawing into an off-screen layer at device resolution, blurs it and draws it back in
 * the painter's coordinates. paintGlow() builds on paintBlurred() by recolouring the layer before
 * the blur. The blur runs three box passes, each horizontal then vertical, so its cost per pixel
 * doesn't grow with the radius.
 */
#include "GlowEffect.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vespera {

namespace {

constexpr int kBoxPasses = 3;

// Widths of three box blurs that together approximate a Gaussian of sigma.
std::array<int, kBoxPasses> boxWidths(qreal sigma)
{
    const qreal n = kBoxPasses;
    const qreal ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
    // Widths must be odd so that each box is centred on a pixel.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m =
        (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
    // How many passes take the narrower box, so the combined variance comes close to sigma
    // squared. For sigma 2 the ideal width is 4.12, lower is 3 and upper 5; m is 1.5, rounded to
    // 2, giving widths 3, 3 and 5.
    const int lowerCount = static_cast<int>(std::lround(m));
    std::array<int, kBoxPasses> widths{};
    for (int i = 0; i < kBoxPasses; ++i)
        widths[static_cast<size_t>(i)] = i < lowerCount ? lower : upper;
    return widths;
}

// One box pass over a line of premultiplied pixels; outside the line is transparent.
void boxLine(const QRgb* in, QRgb* out, int count, int stride, int radius)
{
    const int width = 2 * radius + 1;
    std::array<int, 4> sum{};
    auto add = [&](QRgb p, int sign) {
        sum[0] += sign * qAlpha(p);
        sum[1] += sign * qRed(p);
        sum[2] += sign * qGreen(p);
        sum[3] += sign * qBlue(p);
    };
    // Preloads the window except its leading pixel, which the loop adds. The min() keeps lines
    // shorter than the radius from being read past their end.
    for (int i = 0; i < std::min(radius, count); ++i)
        add(in[i * stride], 1);
    for (int i = 0; i < count; ++i) {
        const int enter = i + radius;
        const int leave = i - radius - 1;
        if (enter < count)
            add(in[enter * stride], 1);
        if (leave >= 0)
            add(in[leave * stride], -1);
        // Always divides by the full width, so edges fade out. With radius 1, a lone 255 becomes
        // 85 on three pixels. Input and output must not overlap, as leaving pixels are read again
        // after their output position was written.
        auto avg = [&](int s) { return std::clamp((s + width / 2) / width, 0, 255); };
        out[i * stride] = qRgba(avg(sum[1]), avg(sum[2]), avg(sum[3]), avg(sum[0]));
    }
}

qreal deviceScale(const QPainter& painter)
{
    const QTransform& t = painter.worldTransform();
    // The square root of the area scale gives one average factor for uneven transforms. A painter
    // scaled by 2 on a device of ratio 2 yields 4 pixels per unit.
    const qreal world = std::sqrt(std::abs(t.determinant()));
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return std::max(world, 0.01) * dpr;
}

} // namespace

qreal GlowEffect::reach(qreal radius)
{
    // The radius is two sigma, so 1.5 radii cover three sigma; one more unit is spare. Radius 10
    // gives 16.
    return std::ceil(1.5 * std::max(radius, 0.0)) + 1;
}

QImage GlowEffect::blurred(const QImage& image, qreal radius)
{
    QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal sigma = radius / 2;
    if (sigma < 0.2 || src.isNull())
        return src;
    const int w = src.width();
    const int h = src.height();
    QImage tmp(w, h, QImage::Format_ARGB32_Premultiplied);
    tmp.setDevicePixelRatio(src.devicePixelRatio());
    for (int box : boxWidths(sigma)) {
        const int r = (box - 1) / 2;
        if (r <= 0)
            continue;
        for (int y = 0; y < h; ++y) {
            boxLine(reinterpret_cast<const QRgb*>(src.constScanLine(y)),
                    reinterpret_cast<QRgb*>(tmp.scanLine(y)), w, 1, r);
        }
        // Steps one row down in pixels, 4 bytes each. It serves both images, which share size and
        // format.
        const int stride = static_cast<int>(src.bytesPerLine() / 4);
        const QRgb* in = reinterpret_cast<const QRgb*>(tmp.constBits());
        QRgb* out = reinterpret_cast<QRgb*>(src.bits());
        for (int x = 0; x < w; ++x)
            boxLine(in + x, out + x, h, stride, r);
    }
    return src;
}

void GlowEffect::paintBlurred(QPainter& painter, const QRectF& bounds, qreal radius,
                              const Drawing& draw)
{
    if (bounds.isEmpty())
        return;
    const qreal scale = deviceScale(painter);
    const qreal margin = reach(radius);
    const QRectF area = bounds.adjusted(-margin, -margin, margin, margin);
    const QSize pixels(static_cast<int>(std::ceil(area.width() * scale)),
                       static_cast<int>(std::ceil(area.height() * scale)));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.scale(scale, scale);
        lp.translate(-area.topLeft());
        draw(lp);
    }
    // The blur counts layer pixels, so the radius is scaled too; the pixel ratio then brings the
    // result back to logical size.
    QImage result = blurred(layer, radius * scale);
    result.setDevicePixelRatio(scale);
    painter.drawImage(area.topLeft(), result);
}

void GlowEffect::paintGlow(QPainter& painter, const QRectF& bounds, const QColor& color,
                           qreal radius, const Drawing& draw)
{
    paintBlurred(painter, bounds, radius, [&](QPainter& lp) {
        draw(lp);
        // SourceIn keeps the drawing's coverage and replaces its colours, multiplying in the glow
        // colour's own alpha. The transform is reset so the fill spans the layer in raw pixels.
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        lp.resetTransform();
        lp.fillRect(QRect(QPoint(0, 0), QSize(lp.device()->width(), lp.device()->height())), color);
    });
}

} // namespace vespera
