#include "ui/kit/VespBrand.h"

#include "ui/kit/Appearance.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace VespBrand = vespera::VespBrand;
using vespera::Appearance;

TEST(VespBrand, FixedColoursAreOpaqueAndExactlyOnThe255Grid)
{
    const struct {
        const char* name;
        QColor colour;
        int r, g, b;
    } cases[] = {
        {"background", VespBrand::background(), 10, 10, 15},
        {"subtleBg", VespBrand::subtleBg(), 17, 17, 24},
        {"border", VespBrand::border(), 30, 30, 46},
        {"text", VespBrand::text(), 228, 228, 239},
        {"mutedText", VespBrand::mutedText(), 180, 180, 202},
        {"purple", VespBrand::purple(), 124, 92, 252},
        {"cyan", VespBrand::cyan(), 0, 212, 255},
        {"lightPurple", VespBrand::lightPurple(), 167, 139, 250},
    };
    for (const auto& c : cases) {
        // 16-bit components that are exact multiples of 257 are exact multiples of 1/255.
        const QRgba64 wide = c.colour.rgba64();
        EXPECT_EQ(wide.red(), c.r * 257) << c.name;
        EXPECT_EQ(wide.green(), c.g * 257) << c.name;
        EXPECT_EQ(wide.blue(), c.b * 257) << c.name;
        EXPECT_EQ(wide.alpha(), 65535) << c.name;
        EXPECT_EQ(c.colour, c.colour.toRgb()) << c.name; // sRGB components, no other model
    }
    EXPECT_DOUBLE_EQ(VespBrand::background().redF(), 10.0f / 255.0f);
}

TEST(VespBrand, AdaptiveColoursResolvePerAppearance)
{
    const struct {
        const char* name;
        vespera::AdaptiveColor colour;
        QRgb light, dark;
    } cases[] = {
        {"accent", VespBrand::accent, 0xFF5B3FE0, 0xFFA78BFA},
        {"nightVision", VespBrand::nightVision, 0xFF177A33, 0xFF32D74B},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.colour.resolve(Appearance::Light).rgba(), c.light) << c.name;
        EXPECT_EQ(c.colour.resolve(Appearance::Dark).rgba(), c.dark) << c.name;
    }
    EXPECT_EQ(VespBrand::accent.resolve(Appearance::Dark), VespBrand::lightPurple());
}

TEST(VespBrand, AdaptiveColoursFollowTheApplicationPalette)
{
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    QApplication::setPalette(dark);
    EXPECT_EQ(VespBrand::accent.resolve().rgba(), 0xFFA78BFAu);

    QPalette light = saved;
    light.setColor(QPalette::Window, QColor(0xEC, 0xEC, 0xEC));
    QApplication::setPalette(light);
    EXPECT_EQ(VespBrand::accent.resolve().rgba(), 0xFF5B3FE0u);
    QApplication::setPalette(saved);
}
