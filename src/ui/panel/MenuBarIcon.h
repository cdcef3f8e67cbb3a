#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace vespera {

// The menu-bar label: a rounded-square outline with a moon inside, filled while the
// backlight is driven and hollow otherwise, and a dot in the upper right corner when an
// update is available. Drawn in one colour on transparent: white by default, or whatever
// colour stands out on the tray it is shown in (MenuBarIconTone).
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

    MenuBarIcon(bool isActive, bool updateAvailable, const QColor& glyph = Qt::white)
        : m_isActive(isActive)
        , m_updateAvailable(updateAvailable)
        , m_glyph(glyph)
    {}

    bool isActive() const { return m_isActive; }
    bool updateAvailable() const { return m_updateAvailable; }
    QColor glyph() const { return m_glyph; }

    // The drawing at a device pixel ratio: (22 × ratio) pixels square.
    QImage image(qreal devicePixelRatio) const;
    // The drawing scaled into `target`, on whatever the painter already holds; the badge's
    // ring is cleared only within the drawing, so paint into a layer of its own.
    void paint(QPainter& painter, const QRectF& target) const;
    // A scalable icon: every size and device pixel ratio is drawn afresh, never scaled
    // from another one.
    QIcon icon() const;

    QString accessibilityLabel() const { return accessibilityLabel(m_updateAvailable); }
    static QString accessibilityLabel(bool updateAvailable);

private:
    bool m_isActive;
    bool m_updateAvailable;
    QColor m_glyph;
};

} // namespace vespera
