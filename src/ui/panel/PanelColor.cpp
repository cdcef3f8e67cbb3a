/*
 * Turns colour roles and control parts into concrete colours for a given palette. Label roles take
 * the palette's text colour with a new alpha, brand roles are resolved for the light or dark
 * appearance, and the control fills are fixed white or black overlays chosen by isDark(). Nothing
 * is cached, so a caller that resolves while painting follows a palette change.
 */
#include "PanelColor.h"

#include "ui/kit/Appearance.h"
#include "ui/kit/VespBrand.h"

#include <QPalette>

namespace vespera {

namespace {

// The label alphas of the system look: primary labels are slightly translucent, secondary
// ones about half.
constexpr double kPrimaryAlphaLight = 0.85;
constexpr double kPrimaryAlphaDark = 0.85;
constexpr double kSecondaryAlphaLight = 0.50;
constexpr double kSecondaryAlphaDark = 0.55;

QColor withAlpha(QColor color, double alpha)
{
    // Replaces the colour's alpha rather than multiplying it, so any translucency in the palette's
    // text colour is lost.
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

bool isDark(const QPalette& palette)
{
    return appearanceOf(palette) == Appearance::Dark;
}

} // namespace

QColor resolve(PanelColor role, const QPalette& palette)
{
    const Appearance appearance = appearanceOf(palette);
    const QColor label = palette.color(QPalette::WindowText);
    switch (role) {
    case PanelColor::Primary:
        return withAlpha(label, isDark(palette) ? kPrimaryAlphaDark : kPrimaryAlphaLight);
    case PanelColor::Secondary:
        return withAlpha(label, isDark(palette) ? kSecondaryAlphaDark : kSecondaryAlphaLight);
    case PanelColor::Accent:
        return VespBrand::kAccent.resolve(appearance);
    case PanelColor::NightVision:
        return VespBrand::kNightVision.resolve(appearance);
    case PanelColor::OnTint:
        return Qt::white;
    }
    // Reached only by a value outside the enumerators; the switch has no default, which lets
    // compilers warn about a role left out.
    return label;
}

QColor controlFill(const QPalette& palette)
{
    // White in both cases: about 18% (46 / 255) over a dark panel, fully opaque on a light one.
    return isDark(palette) ? QColor(255, 255, 255, 46) : QColor(255, 255, 255, 255);
}

QColor controlFillPressed(const QPalette& palette)
{
    // Pressing dims the control in both appearances: the white overlay drops from 46 to 36 on
    // dark, and opaque white gives way to 10% black on light.
    return isDark(palette) ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 26);
}

QColor controlBorder(const QPalette& palette)
{
    return isDark(palette) ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 46);
}

QColor trackFill(const QPalette& palette)
{
    // An overlay of about 15% white or 10% black, so the panel's background shows through the
    // track.
    return isDark(palette) ? QColor(255, 255, 255, 38) : QColor(0, 0, 0, 26);
}

QColor separator(const QPalette& palette)
{
    return isDark(palette) ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 26);
}

QColor windowBackground(const QPalette& palette)
{
    // Returned with the palette's own alpha; no panel translucency is applied here.
    return palette.color(QPalette::Window);
}

} // namespace vespera
