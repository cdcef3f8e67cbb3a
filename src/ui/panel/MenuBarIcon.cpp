#include "MenuBarIcon.h"

#include "ui/kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace vespera {

QImage MenuBarIcon::image(qreal devicePixelRatio) const
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int pixels = static_cast<int>(std::lround(kSide * ratio));
    QImage img(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::transparent);

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath outline;
    outline.addRoundedRect(kOutline, kOutlineRadius, kOutlineRadius);
    QColor outlineColor(Qt::white);
    outlineColor.setAlphaF(static_cast<float>(kOutlineAlpha));
    p.strokePath(outline, QPen(outlineColor, kOutlineWidth));

    Symbols::paint(p, m_isActive ? QStringLiteral("moon.fill") : QStringLiteral("moon"), kMoon,
                   Qt::white, Symbols::Weight::Medium);

    if (m_updateAvailable) {
        // Clear a ring around the dot so it stands apart from the outline.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(kBadgeClearance);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setBrush(Qt::white);
        p.drawEllipse(kBadge);
    }
    return img;
}

QIcon MenuBarIcon::icon() const
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image(1.0)));
    icon.addPixmap(QPixmap::fromImage(image(2.0)));
    icon.setIsMask(true);
    return icon;
}

QString MenuBarIcon::accessibilityLabel(bool updateAvailable)
{
    return updateAvailable ? QStringLiteral("Vespera, update available")
                           : QStringLiteral("Vespera");
}

} // namespace vespera
