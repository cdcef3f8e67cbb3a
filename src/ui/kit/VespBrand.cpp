/*
 * Unpacks 0xRRGGBB numbers into colours, both for the fixed palette and for the variant an
 * AdaptiveColor picks.
 */
#include "VespBrand.h"

namespace vespera {

namespace VespBrand {

QColor fromRgb(quint32 rgb, double opacity)
{
    // Each byte is shifted down and masked: 0x7C5CFC gives 124, 92 and 252, each over 255. Bits
    // above the lowest 24 are ignored, so alpha comes from opacity alone.
    return QColor::fromRgbF(static_cast<float>(((rgb >> 16) & 0xFF) / 255.0),
                            static_cast<float>(((rgb >> 8) & 0xFF) / 255.0),
                            static_cast<float>((rgb & 0xFF) / 255.0), static_cast<float>(opacity));
}

QColor background()
{
    return fromRgb(0x0A0A0F);
}
QColor subtleBg()
{
    return fromRgb(0x111118);
}
QColor border()
{
    return fromRgb(0x1E1E2E);
}
QColor text()
{
    return fromRgb(0xE4E4EF);
}
QColor mutedText()
{
    return fromRgb(0xB4B4CA);
}
QColor purple()
{
    return fromRgb(0x7C5CFC);
}
QColor cyan()
{
    return fromRgb(0x00D4FF);
}
QColor lightPurple()
{
    return fromRgb(0xA78BFA);
}

} // namespace VespBrand

QColor AdaptiveColor::resolve(Appearance appearance) const
{
    return VespBrand::fromRgb(appearance == Appearance::Dark ? m_dark : m_light);
}

} // namespace vespera
