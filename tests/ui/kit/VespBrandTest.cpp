#include "ui/kit/VespBrand.h"

#include "ui/kit/Appearance.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace VespBrand = vespera::VespBrand;
using vespera::Appearance;

// Colours made from fractions drift off the 8-bit grid and paint one step off; a colour
// in another model converts on every paint.
TEST(VespBrand, FixedColoursAreOpaqueSrgbAndExactlyOnThe255Grid)
{
    const struct {
        const char* name;
        QColor colour;
    } cases[] = {
        {"background", VespBrand::background()},
        {"subtleBg", VespBrand::subtleBg()},
        {"border", VespBrand::border()},
        {"text", VespBrand::text()},
        {"mutedText", VespBrand::mutedText()},
        {"purple", VespBrand::purple()},
        {"cyan", VespBrand::cyan()},
        {"lightPurple", VespBrand::lightPurple()},
    };
    for (const auto& c : cases) {
        // Plain RGB: the same colour rebuilt from its 8-bit value.
        EXPECT_EQ(QColor::fromRgba(c.colour.rgba()), c.colour) << c.name;
        // 16-bit components that are exact multiples of 257 are exact multiples of 1/255.
        const QRgba64 wide = c.colour.rgba64();
        EXPECT_EQ(wide.red() % 257, 0) << c.name;
        EXPECT_EQ(wide.green() % 257, 0) << c.name;
        EXPECT_EQ(wide.blue() % 257, 0) << c.name;
        EXPECT_EQ(wide.alpha(), 65535) << c.name;
    }
}

// Each adaptive colour has a darker variant for light windows and a lighter one for dark.
TEST(VespBrand, AdaptiveColoursAreLighterInTheDarkAppearance)
{
    const struct {
        const char* name;
        vespera::AdaptiveColor colour;
    } cases[] = {{"accent", VespBrand::kAccent}, {"nightVision", VespBrand::kNightVision}};
    for (const auto& c : cases) {
        const QColor light = c.colour.resolve(Appearance::Light);
        const QColor dark = c.colour.resolve(Appearance::Dark);
        EXPECT_GT(dark.lightness(), light.lightness() + 30) << c.name;
        EXPECT_EQ(light.alpha(), 255) << c.name;
        EXPECT_EQ(dark.alpha(), 255) << c.name;
    }
    EXPECT_EQ(VespBrand::kAccent.resolve(Appearance::Dark), VespBrand::lightPurple());
}

TEST(VespBrand, AdaptiveColoursFollowTheApplicationPalette)
{
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    QApplication::setPalette(dark);
    EXPECT_EQ(VespBrand::kAccent.resolve(), VespBrand::kAccent.resolve(Appearance::Dark));

    QPalette light = saved;
    light.setColor(QPalette::Window, QColor(0xEC, 0xEC, 0xEC));
    QApplication::setPalette(light);
    EXPECT_EQ(VespBrand::kAccent.resolve(), VespBrand::kAccent.resolve(Appearance::Light));
    QApplication::setPalette(saved);
}
