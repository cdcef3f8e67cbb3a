/*
 * Works out a key's colours from how lit and hovered it is, and paints its gradient face and
 * border. Hovering first sets the opacity of a white border, which is then mixed towards a brand
 * colour by the lit amount. outline() is separate from painting, so glow and hit testing can use
 * the same shape as the face.
 */
#include "KeycapShape.h"

#include "ContinuousRoundedRect.h"
#include "EasedValue.h"
#include "VespBrand.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace vespera {

namespace {

QColor white(qreal opacity)
{
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity));
}

QColor grey(qreal level)
{
    const auto l = static_cast<float>(level);
    return QColor::fromRgbF(l, l, l);
}

QColor withOpacity(QColor c, qreal opacity)
{
    // Multiplies the colour's own alpha instead of replacing it: 0.5 at opacity 0.5 becomes 0.25.
    c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
    return c;
}

} // namespace

// Clamping here keeps the blends below within their end values, even if a caller's amount
// overshoots.
KeycapShape::KeycapShape(qreal lit, qreal hovering)
    : m_lit(std::clamp(lit, 0.0, 1.0))
    , m_hovering(std::clamp(hovering, 0.0, 1.0))
{}

QPainterPath KeycapShape::outline(const QRectF& rect)
{
    return ContinuousRoundedRect::path(rect, kCornerRadius);
}

QColor KeycapShape::borderLeading() const
{
    // Half hovered gives 0.08 + 0.06 * 0.5 = 0.11 white.
    const QColor unlit =
        white(kIdleBorderOpacity + (kHoverBorderOpacity - kIdleBorderOpacity) * m_hovering);
    return EasedValue::mix(unlit, withOpacity(VespBrand::purple(), kLitBorderOpacity), m_lit);
}

QColor KeycapShape::borderTrailing() const
{
    // The same white as the leading end, so an unlit border has one colour and the gradient
    // appears only with light.
    const QColor unlit =
        white(kIdleBorderOpacity + (kHoverBorderOpacity - kIdleBorderOpacity) * m_hovering);
    return EasedValue::mix(unlit, withOpacity(VespBrand::cyan(), kLitBorderOpacity), m_lit);
}

QColor KeycapShape::glowColor() const
{
    // Follows the lit amount linearly: half lit gives 0.14 of the purple's own alpha, unlit gives
    // 0.
    return withOpacity(VespBrand::purple(), kGlowOpacity * m_lit);
}

void KeycapShape::paint(QPainter& painter, const QRectF& rect) const
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient face(rect.topLeft(), rect.bottomLeft());
    face.setColorAt(0, grey(kFaceTopWhite));
    face.setColorAt(1, grey(kFaceBottomWhite));
    painter.fillPath(outline(rect), face);

    // The line sits inside the edge: its centre runs half a line width in, on a corner
    // that shrinks by the same amount.
    const qreal inset = kBorderWidth / 2;
    // Runs along the width, leading colour at the left, whereas the face gradient runs down the
    // height.
    QLinearGradient border(rect.topLeft(), rect.topRight());
    border.setColorAt(0, borderLeading());
    border.setColorAt(1, borderTrailing());
    painter.setPen(QPen(QBrush(border), kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    // A line width of 1 gives an inset of 0.5 and a radius of 11.5, which keeps the line parallel
    // to the face's edge.
    painter.drawPath(ContinuousRoundedRect::path(rect.adjusted(inset, inset, -inset, -inset),
                                                 kCornerRadius - inset));
    painter.restore();
}

} // namespace vespera
