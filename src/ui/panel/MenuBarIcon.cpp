/*
 * Draws the menu-bar glyph as vector shapes in a 22-point square coordinate system. image() wraps
 * paint() in a transparent bitmap, while icon() gives an engine a copy of this object to draw
 * from, so both routes share the same drawing code. The order inside paint() matters: outline and
 * moon first, then the ring cut out of them, then the dot.
 */
#include "MenuBarIcon.h"

#include "MenuBarIconEngine.h"
#include "ui/kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vespera {

QImage MenuBarIcon::image(qreal devicePixelRatio) const
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Rounded to whole pixels: at ratio 1.25, 22 × 1.25 = 27.5 gives a 28-pixel image, of which
    // the drawing covers 27.5.
    const int pixels = static_cast<int>(std::lround(kSide * ratio));
    QImage img(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised memory, so it must be cleared before anything is blended
    // onto it.
    img.fill(Qt::transparent);

    QPainter p(&img);
    paint(p, QRectF(0, 0, kSide, kSide));
    return img;
}

void MenuBarIcon::paint(QPainter& p, const QRectF& target) const
{
    if (target.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(target.topLeft());
    // From here on all coordinates are in the 22-point space; a 44-point target scales by 2, and a
    // target that is not square stretches the drawing.
    p.scale(target.width() / kSide, target.height() / kSide);

    QPainterPath outline;
    outline.addRoundedRect(kOutline, kOutlineRadius, kOutlineRadius);
    QColor outlineColor(m_glyph);
    // Multiplied with the glyph's own alpha, so a half-transparent glyph gets an outline at 0.85 ×
    // 0.5 = 0.425.
    outlineColor.setAlphaF(static_cast<float>(kOutlineAlpha * m_glyph.alphaF()));
    p.strokePath(outline, QPen(outlineColor, kOutlineWidth));

    Symbols::paint(p, m_isActive ? QStringLiteral("moon.fill") : QStringLiteral("moon"), kMoon,
                   m_glyph, Symbols::Weight::Medium);

    if (m_updateAvailable) {
        // Clear a ring around the dot so it stands apart from the outline.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(Qt::NoPen);
        // Clear mode erases whatever the colour; the brush is there only so that the ellipse is
        // filled.
        p.setBrush(Qt::black);
        p.drawEllipse(kBadgeClearance);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setBrush(m_glyph);
        p.drawEllipse(kBadge);
    }
    p.restore();
}

QIcon MenuBarIcon::icon() const
{
    return QIcon(new MenuBarIconEngine(*this));
}

QString MenuBarIcon::accessibilityLabel(bool updateAvailable)
{
    return updateAvailable ? QStringLiteral("Vespera, update available")
                           : QStringLiteral("Vespera");
}

} // namespace vespera
