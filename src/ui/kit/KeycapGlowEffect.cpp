/*
 * Paints a glow from a shape and colour fetched afresh at each draw, then the widget's own pixels
 * over it. boundingRectFor() widens the effect's area by the reach of the same radius that draw()
 * uses; were they to differ, the glow could be cut off.
 */
#include "KeycapGlowEffect.h"

#include "GlowEffect.h"

#include <QPainter>
#include <utility>

namespace vespera {

KeycapGlowEffect::KeycapGlowEffect(Source source, qreal radius, QObject* parent)
    : QGraphicsEffect(parent)
    , m_source(std::move(source))
    , m_radius(radius)
{}

QRectF KeycapGlowEffect::boundingRectFor(const QRectF& rect) const
{
    const qreal reach = GlowEffect::reach(m_radius);
    return rect.adjusted(-reach, -reach, reach, reach);
}

void KeycapGlowEffect::draw(QPainter* painter)
{
    // Without a source the default Glow has an empty shape, so only the widget is drawn.
    const Glow glow = m_source ? m_source() : Glow{};
    if (glow.color.alpha() > 0 && !glow.shape.isEmpty()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        GlowEffect::paintGlow(*painter, glow.shape.boundingRect(), glow.color, m_radius,
                              [&](QPainter& p) { p.fillPath(glow.shape, Qt::black); });
        painter->restore();
    }
    // The widget itself, through its offscreen copy: drawing the source directly is
    // offset twice when the widget is rendered through a shared painter.
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, NoPad);
    if (pixmap.isNull())
        return;
    const QTransform world = painter->worldTransform();
    // The pixmap's offset is already in device coordinates; leaving the world transform on would
    // apply it a second time.
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(offset, pixmap);
    painter->setWorldTransform(world);
}

} // namespace vespera
