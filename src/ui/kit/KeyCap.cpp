/*
 * Paints a key in three layers that share one rounded shape: the face, a gradient fill and a
 * blurred gradient edge. Both gradients are defined on a unit square and stretched over the key's
 * rectangle when painted. The glow intensity scales their opacities, and at zero both glow layers
 * are skipped. paint() runs the layers in order at the key's own size, while the single-layer
 * methods take whatever rectangle the caller passes.
 */
#include "KeyCap.h"

#include "ContinuousRoundedRect.h"
#include "GlowEffect.h"
#include "VespBrand.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace vespera {

namespace {

QColor withOpacity(QColor c, double opacity)
{
    // Replaces the colour's own alpha rather than multiplying it.
    c.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

QLinearGradient diagonal(double purpleOpacity, double cyanOpacity)
{
    QLinearGradient g(0, 0, 1, 1);
    g.setColorAt(0, withOpacity(VespBrand::purple(), purpleOpacity));
    g.setColorAt(1, withOpacity(VespBrand::cyan(), cyanOpacity));
    return g;
}

// The unit-square gradient stretched over the key, so it follows the key's proportions
// from corner to corner.
QBrush over(const QLinearGradient& unit, const QRectF& rect)
{
    QBrush brush(unit);
    // Maps (0, 0) to the rectangle's top-left and (1, 1) to its bottom-right corner.
    brush.setTransform(QTransform(rect.width(), 0, 0, rect.height(), rect.left(), rect.top()));
    return brush;
}

} // namespace

// Negative widths become zero and the intensity is held within 0 to 1, so the opacities derived
// from it never exceed their constants.
KeyCap::KeyCap(double widthMultiplier, double glowIntensity, qreal baseKeyWidth)
    : m_widthMultiplier(std::max(widthMultiplier, 0.0))
    , m_glowIntensity(std::clamp(glowIntensity, 0.0, 1.0))
    , m_baseKeyWidth(std::max(baseKeyWidth, 0.0))
{}

QLinearGradient KeyCap::glowFill() const
{
    // At intensity 0.5 the purple end has opacity 0.25 and the cyan end 0.2.
    return diagonal(m_glowIntensity * kFillPurpleOpacity, m_glowIntensity * kFillCyanOpacity);
}

QLinearGradient KeyCap::glowEdge() const
{
    return diagonal(m_glowIntensity * kEdgePurpleOpacity, m_glowIntensity * kEdgeCyanOpacity);
}

void KeyCap::paintFace(QPainter& painter, const QRectF& rect) const
{
    const QPainterPath shape = ContinuousRoundedRect::path(rect, kCornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, VespBrand::subtleBg());
    painter.strokePath(shape, QPen(VespBrand::border(), kBorderWidth));
    painter.restore();
}

void KeyCap::paintGlowFill(QPainter& painter, const QRectF& rect) const
{
    if (m_glowIntensity <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousRoundedRect::path(rect, kCornerRadius), over(glowFill(), rect));
    painter.restore();
}

void KeyCap::paintGlowEdge(QPainter& painter, const QRectF& rect) const
{
    if (m_glowIntensity <= 0)
        return;
    const QPainterPath shape = ContinuousRoundedRect::path(rect, kCornerRadius);
    const QBrush edge = over(glowEdge(), rect);
    const qreal half = kEdgeWidth / 2;
    // The stroke is centred on the key's outline, so the bounds grow by half its width, 0.75;
    // paintBlurred() adds the blur's reach itself.
    GlowEffect::paintBlurred(painter, rect.adjusted(-half, -half, half, half), kEdgeBlur,
                             [&](QPainter& lp) { lp.strokePath(shape, QPen(edge, kEdgeWidth)); });
}

void KeyCap::paint(QPainter& painter, const QPointF& topLeft) const
{
    const QRectF rect(topLeft, size());
    paintFace(painter, rect);
    paintGlowFill(painter, rect);
    paintGlowEdge(painter, rect);
}

} // namespace vespera
