/*
 * Picks a light or dark glyph by comparing contrast ratios against a background colour. choose()
 * walks its sources in order and stops at the first that gives an answer; pixels and palette go
 * through forBackground(), while a stated preference maps straight to a tone. The functions keep
 * no state, so the result depends on the arguments alone.
 */
#include "MenuBarIconTone.h"

#include <algorithm>
#include <cmath>

namespace vespera {

namespace {

// Not pure black: a soft dark grey reads as an icon, not a hole, and still clears the
// contrast needed on light trays by far.
constexpr QRgb kDarkGlyph = 0xFF202124;
constexpr QRgb kLightGlyph = 0xFFFFFFFF;

double linear(double channel)
{
    // Undoes the sRGB transfer curve for a channel in 0 to 1, with a straight segment near black;
    // 0.5 becomes about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

QColor MenuBarIconTone::glyph(Tone tone)
{
    return QColor::fromRgba(tone == Tone::Light ? kLightGlyph : kDarkGlyph);
}

double MenuBarIconTone::relativeLuminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    // Alpha plays no part, which is why callers need opaque colours.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double MenuBarIconTone::contrast(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Taking the larger value first makes the argument order irrelevant, and 0.05 keeps the
    // divisor above zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

MenuBarIconTone::Tone MenuBarIconTone::forBackground(const QColor& background)
{
    // A tie goes to light. For the grey #808080, white reaches about 3.95 and the dark glyph about
    // 4.08, so dark wins.
    return contrast(glyph(Tone::Light), background) >= contrast(glyph(Tone::Dark), background)
               ? Tone::Light
               : Tone::Dark;
}

std::optional<MenuBarIconTone::Tone> MenuBarIconTone::forColorScheme(ColorScheme scheme)
{
    switch (scheme) {
    case ColorScheme::PreferDark:
        return Tone::Light;
    case ColorScheme::PreferLight:
        return Tone::Dark;
    case ColorScheme::NoPreference:
        break;
    }
    // Numbers outside the enumerators also end up here and count as no preference.
    return std::nullopt;
}

MenuBarIconTone::Tone MenuBarIconTone::choose(const std::optional<QColor>& trayPixels,
                                              std::optional<ColorScheme> colorScheme,
                                              const QColor& paletteWindow)
{
    // An invalid colour counts as unknown, so the next source is asked.
    if (trayPixels && trayPixels->isValid())
        return forBackground(*trayPixels);
    if (colorScheme) {
        if (const std::optional<Tone> tone = forColorScheme(*colorScheme))
            return *tone;
    }
    return forBackground(paletteWindow);
}

} // namespace vespera
