#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace vespera {

// The face of a key, drawn behind a control's content: a dark top-to-bottom gradient in
// a rounded rectangle, a hairline border inside its edge that lights up with the brand
// gradient, and a purple glow around it while lit.
//
// `lit` and `hovering` are amounts from 0 to 1 so the face can be drawn part way through
// a fade; 0 and 1 are the plain states. Lit wins over hovering: the hover brightening of
// the border only shows on an unlit face.
class KeycapShape {
public:
    static constexpr qreal kCornerRadius = 12.0;
    static constexpr qreal kBorderWidth = 1.0;
    static constexpr qreal kFaceTopWhite = 0.11;
    static constexpr qreal kFaceBottomWhite = 0.075;
    static constexpr qreal kLitBorderOpacity = 0.70;
    static constexpr qreal kHoverBorderOpacity = 0.14;
    static constexpr qreal kIdleBorderOpacity = 0.08;
    static constexpr qreal kGlowOpacity = 0.28;
    static constexpr qreal kGlowRadius = 12.0;

    KeycapShape(qreal lit, qreal hovering);

    // The key's outline for a rectangle; also its clickable area.
    static QPainterPath outline(const QRectF& rect);

    // Face and border, within `rect`.
    void paint(QPainter& painter, const QRectF& rect) const;

    // The colour of the glow around the key; fully clear when unlit.
    QColor glowColor() const;

    // The border's colour at its leading and trailing ends.
    QColor borderLeading() const;
    QColor borderTrailing() const;

private:
    qreal m_lit;
    qreal m_hovering;
};

} // namespace vespera
