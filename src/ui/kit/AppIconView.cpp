/*
 * Draws the brand mark, an outlined rounded square with a moon, either straight onto a painter or
 * as a fixed-size widget. All proportions come from metrics(), which scales one edge length, so
 * the static paint() and the widget agree. The widget's size hint adds overhang() on both sides,
 * and paintEvent() centres the mark in the room it gets, with the optional glow beneath. Setters
 * that change the size or glow must refresh both geometry and pixels, since the overhang depends
 * on them.
 */
#include "AppIconView.h"

#include "AccessibleRole.h"
#include "ContinuousRoundedRect.h"
#include "GlowEffect.h"
#include "Symbols.h"
#include "VespBrand.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace vespera {

namespace {

// The ends are x positions in the painter's coordinates, so they must match the shape being
// painted. Past them the gradient holds its end colours, which covers the half of the outline's
// stroke lying outside the frame.
QLinearGradient brandGradient(qreal left, qreal right)
{
    QLinearGradient g(left, 0, right, 0);
    g.setColorAt(0, VespBrand::purple());
    g.setColorAt(1, VespBrand::cyan());
    return g;
}

} // namespace

AppIconView::Metrics AppIconView::metrics(qreal size)
{
    return {size * kCornerRatio, size * kStrokeRatio, size * kMoonRatio, size * kMoonOffsetRatio};
}

void AppIconView::paint(QPainter& painter, const QPointF& topLeft, qreal size)
{
    if (size <= 0)
        return;
    const Metrics m = metrics(size);
    const QRectF frame(topLeft, QSizeF(size, size));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(ContinuousRoundedRect::path(frame, m.corner),
                       QPen(QBrush(brandGradient(frame.left(), frame.right())), m.stroke));

    const QSizeF moon = Symbols::size(QStringLiteral("moon.fill"), m.moonSize);
    // The box hangs from its bottom edge: at size 100 the moon's left and bottom edges sit 8 units
    // inside the frame.
    const QRectF moonBox(frame.left() + m.offset, frame.bottom() - m.offset - moon.height(),
                         moon.width(), moon.height());
    // The moon carries its own gradient across its own width.
    Symbols::paint(painter, QStringLiteral("moon.fill"), moonBox,
                   QBrush(brandGradient(moonBox.left(), moonBox.right())), Symbols::Weight::Medium);
    painter.restore();
}

AppIconView::AppIconView(qreal size, QWidget* parent)
    : QWidget(parent)
    , m_size(size > 0 ? size : 0)
{
    AccessibleRole::markDecorative(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AppIconView::setIconSize(qreal size)
{
    size = size > 0 ? size : 0;
    // qFuzzyCompare is unreliable next to zero, and zero is a valid size here, so both sides are
    // shifted by one.
    if (qFuzzyCompare(size + 1, m_size + 1))
        return;
    m_size = size;
    updateGeometry();
    update();
    emit iconSizeChanged();
}

void AppIconView::setGlow(const QColor& color, qreal radius)
{
    m_glowColor = color;
    m_glowRadius = radius > 0 ? radius : 0;
    updateGeometry();
    update();
}

qreal AppIconView::overhang() const
{
    const qreal stroke = metrics(m_size).stroke / 2;
    const qreal glow =
        m_glowColor.isValid() && m_glowRadius > 0 ? GlowEffect::reach(m_glowRadius) + stroke : 0;
    // Rounded up to whole units. At size 50 the stroke is 3 wide, so 1.5 becomes 2 and the hint is
    // 54 square; a glow of radius 10 needs 16 + 1.5, so 18 and 86 square.
    return std::ceil(std::max(stroke, glow));
}

QSize AppIconView::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_size + 2 * overhang()));
    return {side, side};
}

void AppIconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPointF topLeft((width() - m_size) / 2, (height() - m_size) / 2);
    if (m_glowColor.isValid() && m_glowRadius > 0) {
        const qreal half = metrics(m_size).stroke / 2;
        const QRectF frame(topLeft, QSizeF(m_size, m_size));
        // The bounds include the outer half of the stroke, because the glow's layer is sized from
        // them and would cut off whatever lies further out.
        GlowEffect::paintGlow(p, frame.adjusted(-half, -half, half, half), m_glowColor,
                              m_glowRadius, [&](QPainter& lp) { paint(lp, topLeft, m_size); });
    }
    paint(p, topLeft, m_size);
}

} // namespace vespera
