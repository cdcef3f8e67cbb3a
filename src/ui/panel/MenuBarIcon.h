#pragma once

#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>

namespace vespera {

// The menu-bar label: a rounded-square outline with a moon inside, filled while the
// backlight is driven and hollow otherwise, and a dot in the upper right corner when an
// update is available. White on transparent only, so the tray can tint it like any
// template image.
class MenuBarIcon {
public:
    // Geometry in points, y pointing down (the drawing is 22 points square).
    static constexpr qreal kSide = 22.0;
    static constexpr QRectF kOutline{2.0, 2.0, 18.0, 18.0};
    static constexpr qreal kOutlineRadius = 3.5;
    static constexpr qreal kOutlineWidth = 1.4;
    static constexpr qreal kOutlineAlpha = 0.85;
    static constexpr QRectF kMoon{5.0, 7.5, 10.0, 10.0};
    // The cleared disc around the badge and the badge itself, both centred on (18.5, 3.5).
    static constexpr QRectF kBadgeClearance{13.9, -1.1, 9.2, 9.2};
    static constexpr QRectF kBadge{15.5, 0.5, 6.0, 6.0};

    MenuBarIcon(bool isActive, bool updateAvailable)
        : m_isActive(isActive)
        , m_updateAvailable(updateAvailable)
    {}

    bool isActive() const { return m_isActive; }
    bool updateAvailable() const { return m_updateAvailable; }

    // The drawing at a device pixel ratio: (22 × ratio) pixels square.
    QImage image(qreal devicePixelRatio) const;
    // 1× and 2× images, marked as a mask so platforms that tint template icons do so.
    QIcon icon() const;

    QString accessibilityLabel() const { return accessibilityLabel(m_updateAvailable); }
    static QString accessibilityLabel(bool updateAvailable);

private:
    bool m_isActive;
    bool m_updateAvailable;
};

} // namespace vespera
