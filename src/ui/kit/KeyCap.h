#pragma once

#include <QLinearGradient>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace vespera {

// One key of the keyboard drawing: a dark face with an outline, and over it a purple-to-
// cyan backlight glow (a fill and a soft edge) whose opacity follows glowIntensity.
class KeyCap {
public:
    static constexpr qreal kHeight = 32.0;
    static constexpr qreal kCornerRadius = 5.0;
    static constexpr qreal kBorderWidth = 1.0;
    static constexpr qreal kEdgeWidth = 1.5;
    static constexpr qreal kEdgeBlur = 2.0;
    // Opacities of the gradient ends at full intensity.
    static constexpr double kFillPurpleOpacity = 0.5;
    static constexpr double kFillCyanOpacity = 0.4;
    static constexpr double kEdgePurpleOpacity = 0.6;
    static constexpr double kEdgeCyanOpacity = 0.5;

    KeyCap(double widthMultiplier, double glowIntensity, qreal baseKeyWidth);

    double widthMultiplier() const { return m_widthMultiplier; }
    double glowIntensity() const { return m_glowIntensity; }
    qreal width() const { return m_widthMultiplier * m_baseKeyWidth; }
    QSizeF size() const { return {width(), kHeight}; }

    // The gradients of the two glow layers over a key's rectangle, top-left to
    // bottom-right.
    QLinearGradient glowFill() const;
    QLinearGradient glowEdge() const;

    // All three layers; the edge's blur spills a little past the key.
    void paint(QPainter& painter, const QPointF& topLeft) const;
    // The layers one by one, for owners that keep the blurred edge in a cache.
    void paintFace(QPainter& painter, const QRectF& rect) const;
    void paintGlowFill(QPainter& painter, const QRectF& rect) const;
    void paintGlowEdge(QPainter& painter, const QRectF& rect) const;

private:
    double m_widthMultiplier;
    double m_glowIntensity;
    qreal m_baseKeyWidth;
};

} // namespace vespera
