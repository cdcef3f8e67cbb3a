/*
 * Paints a round close button and takes presses inside its circle only. circle() gives the shape
 * to both the painting and the hit test, so what is seen is what can be clicked.
 */
#include "WindowCloseButton.h"

#include "ui/kit/VespBrand.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vespera {

WindowCloseButton::WindowCloseButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // Keeps the button out of the Tab chain, and a click on it does not take the focus from a
    // keycap.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("Close"));
    setFixedSize(sizeHint());
}

QSize WindowCloseButton::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(kDiameter));
    return {side, side};
}

QRectF WindowCloseButton::circle() const
{
    const QPointF centre = QRectF(rect()).center();
    return {centre.x() - kDiameter / 2, centre.y() - kDiameter / 2, kDiameter, kDiameter};
}

bool WindowCloseButton::hitButton(const QPoint& pos) const
{
    QPainterPath round;
    round.addEllipse(circle());
    // Tests the middle of the pixel. In a 12 by 12 button the corner (0, 0) is tested at (0.5,
    // 0.5), about 7.8 from the centre and so outside the radius of 6.
    return round.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void WindowCloseButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WindowCloseButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void WindowCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF round = circle();
    painter.setPen(QPen(VespBrand::fromRgb(kRimRgb), 0.5));
    painter.setBrush(VespBrand::fromRgb(isDown() ? kPressedFillRgb : kFillRgb));
    // Half the pen's width of 0.5 is taken off each side, so the outer edge of the rim lies on the
    // circle and is not clipped.
    painter.drawEllipse(round.adjusted(0.25, 0.25, -0.25, -0.25));
    // A held button shows its cross even when no hover was noted.
    if (!m_hovering && !isDown())
        return;
    const QPointF c = round.center();
    const qreal h = kCrossHalfLength;
    painter.setPen(QPen(VespBrand::fromRgb(kCrossRgb), kCrossWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(c.x() - h, c.y() - h), QPointF(c.x() + h, c.y() + h));
    painter.drawLine(QPointF(c.x() - h, c.y() + h), QPointF(c.x() + h, c.y() - h));
}

} // namespace vespera
