#pragma once

#include <QColor>

class QPalette;

namespace vespera {

// The colours the menu-bar panel paints with, by role. A role is resolved against the
// palette at paint time, so switching between the light and dark appearance recolours
// everything at the next repaint.
enum class PanelColor {
    Primary,     // the label colour
    Secondary,   // the dimmed label colour
    Accent,      // VespBrand::accent
    NightVision, // VespBrand::nightVision
    OnTint,      // labels on a tinted (prominent) control
};

QColor resolve(PanelColor role, const QPalette& palette);

// Neutral fills of the panel's controls.
QColor controlFill(const QPalette& palette);
QColor controlFillPressed(const QPalette& palette);
QColor controlBorder(const QPalette& palette);
QColor trackFill(const QPalette& palette);
QColor separator(const QPalette& palette);
QColor windowBackground(const QPalette& palette);

} // namespace vespera
