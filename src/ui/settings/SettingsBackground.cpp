/*
 * Fills the backdrop with a flat colour and lays two blurred discs over it. Each disc is drawn
 * small, blurred and kept in an image, so a repaint at the same pixel ratio costs two scaled image
 * draws. One shared number, m_cacheScale, tells whether both images still fit the device's pixel
 * ratio.
 */
#include "SettingsBackground.h"

#include "ui/kit/AccessibleRole.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/VespBrand.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace vespera {

namespace {

// The blur is broad and smooth, so it is computed at a quarter of the resolution and
// scaled up; nothing finer than that survives it anyway.
constexpr qreal kBlurResolution = 0.25;

// The disc plus the blur's reach on each side; a smaller square would cut off the soft edge.
QRectF glowArea(const SettingsBackground::Glow& glow)
{
    const qreal reach = GlowEffect::reach(SettingsBackground::kBlurRadius);
    const qreal half = glow.diameter / 2 + reach;
    return {glow.centre.x() - half, glow.centre.y() - half, 2 * half, 2 * half};
}

} // namespace

SettingsBackground::SettingsBackground(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    AccessibleRole::markDecorative(this);
}

const QImage& SettingsBackground::glowImage(const Glow& glow, QImage& cache, qreal dpr)
{
    const qreal scale = dpr * kBlurResolution;
    if (!cache.isNull() && qFuzzyCompare(m_cacheScale, scale))
        return cache;
    const QRectF area = glowArea(glow);
    const int side = static_cast<int>(std::ceil(area.width() * scale));
    QImage layer(side, side, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-area.topLeft());
        p.setPen(Qt::NoPen);
        p.setBrush(VespBrand::fromRgb(glow.rgb, glow.opacity));
        p.drawEllipse(glow.centre, glow.diameter / 2, glow.diameter / 2);
    }
    // The radius shrinks with the image: at a pixel ratio of 2 the scale is 0.5, and 70 points
    // become 35 pixels.
    cache = GlowEffect::blurred(layer, kBlurRadius * scale);
    return cache;
}

void SettingsBackground::paint(QPainter& painter, const QRectF& rect)
{
    painter.fillRect(rect, VespBrand::background());
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The cyan disc is centred on the top edge, so its upper half lies outside the rectangle.
    painter.setClipRect(rect);
    painter.translate(rect.topLeft());
    const QImage& purple = glowImage(kPurpleGlow, m_purple, dpr);
    const QImage& cyan = glowImage(kCyanGlow, m_cyan, dpr);
    // Stored after both calls: set between them, it would make the second accept an image of the
    // old scale.
    m_cacheScale = dpr * kBlurResolution;
    painter.drawImage(glowArea(kPurpleGlow), purple);
    painter.drawImage(glowArea(kCyanGlow), cyan);
    painter.restore();
}

void SettingsBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect());
}

} // namespace vespera
