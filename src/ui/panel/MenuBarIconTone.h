#pragma once

#include <QColor>
#include <optional>

namespace vespera {

// Which colour the menu-bar icon is drawn in so it shows on the tray behind it: light on
// a dark tray, dark on a light one. What is known of the tray decides, most direct first:
// its pixels, then the desktop's light or dark preference, then the desktop's palette.
class MenuBarIconTone {
public:
    enum class Tone { Light, Dark };

    // The desktop's preferred colour scheme, as the XDG desktop portal numbers it.
    enum class ColorScheme : unsigned { NoPreference = 0, PreferDark = 1, PreferLight = 2 };

    // The lowest contrast a tray icon may have against its background.
    static constexpr double kMinimumContrast = 3.0;

    static QColor glyph(Tone tone);

    // The tone that stands out more on `background` (opaque).
    static Tone forBackground(const QColor& background);
    // A preference that names a scheme: light glyphs on a dark desktop and the reverse.
    static std::optional<Tone> forColorScheme(ColorScheme scheme);

    // The tone from what is known, most direct first.
    static Tone choose(const std::optional<QColor>& trayPixels,
                       std::optional<ColorScheme> colorScheme, const QColor& paletteWindow);

    // WCAG contrast ratio of two opaque colours, 1 to 21.
    static double contrast(const QColor& a, const QColor& b);
    static double relativeLuminance(const QColor& c);
};

} // namespace vespera
