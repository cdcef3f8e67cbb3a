#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace vespera {

// The translucent backdrop behind the onboarding window's content.
//
// Qt offers neither a glass material nor the system's thin material, and it cannot blur
// what lies behind a window. So the thin-material form is used on every system: the
// whole rectangle, square-edged, in the brand background colour at partial opacity. With
// nothing blurred, the desktop must only just show through, or the windows behind bleed
// into the icon and the title. With the accessibility setting that reduces transparency,
// or on a screen without a compositor, the same fill is opaque. The window showing it
// must itself be translucent for the partial opacity to matter.
class LiquidGlassBackdrop {
public:
    // Opacity of the thin-material stand-in.
    static constexpr double kThinMaterialOpacity = 0.94;

    explicit LiquidGlassBackdrop(bool reduceTransparency = false)
        : m_reduceTransparency(reduceTransparency)
    {}

    // Whether the system asks for less transparency. Linux desktops publish no such
    // setting that Qt can read, so this is false there.
    static bool systemReducesTransparency();

    bool reduceTransparency() const { return m_reduceTransparency; }
    void setReduceTransparency(bool reduce) { m_reduceTransparency = reduce; }

    QColor fillColor() const;
    void paint(QPainter& painter, const QRectF& rect) const;

private:
    bool m_reduceTransparency;
};

} // namespace vespera
