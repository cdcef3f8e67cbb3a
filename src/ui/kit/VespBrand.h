#pragma once

#include "Appearance.h"

#include <QColor>

namespace vespera {

// A colour with a light and a dark variant, resolved each time it is drawn so that a
// change of the system appearance recolours at once.
class AdaptiveColor {
public:
    constexpr AdaptiveColor(quint32 light, quint32 dark)
        : m_light(light)
        , m_dark(dark)
    {}
    QColor resolve(Appearance appearance) const;
    QColor resolve() const { return resolve(currentAppearance()); }

private:
    quint32 m_light;
    quint32 m_dark;
};

// The brand palette. The fixed colours belong to the always-dark settings and onboarding
// windows; accent and kNightVision follow the system appearance.
namespace VespBrand {

QColor background();  // 0x0A0A0F
QColor subtleBg();    // 0x111118
QColor border();      // 0x1E1E2E
QColor text();        // 0xE4E4EF
QColor mutedText();   // 0xB4B4CA
QColor purple();      // 0x7C5CFC
QColor cyan();        // 0x00D4FF
QColor lightPurple(); // 0xA78BFA

inline constexpr AdaptiveColor kAccent{0x5B3FE0, 0xA78BFA};
inline constexpr AdaptiveColor kNightVision{0x177A33, 0x32D74B};

// A colour from 0xRRGGBB, each component an exact multiple of 1/255.
QColor fromRgb(quint32 rgb, double opacity = 1.0);

} // namespace VespBrand

} // namespace vespera
