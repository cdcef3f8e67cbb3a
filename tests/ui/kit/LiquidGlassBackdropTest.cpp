/*
 * Checks the backdrop's fill with and without reduced transparency, both as a colour and as
 * painted pixels. The colour itself stays the brand background and only its opacity changes.
 * Painting over white makes the difference visible, since white can brighten the result only
 * through a translucent fill.
 */
#include "ui/kit/LiquidGlassBackdrop.h"

#include "ui/kit/VespBrand.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using vespera::LiquidGlassBackdrop;

TEST(LiquidGlassBackdrop, TranslucentUnlessTransparencyIsReduced)
{
    for (const bool reduce : {false, true}) {
        const LiquidGlassBackdrop backdrop(reduce);
        const QColor fill = backdrop.fillColor();
        EXPECT_EQ(fill.rgb(), vespera::VespBrand::background().rgb()) << reduce;
        if (reduce) {
            EXPECT_EQ(fill.alpha(), 255);
        } else {
            EXPECT_GT(fill.alphaF(), 0.5) << "a material, not a tint";
            EXPECT_LT(fill.alphaF(), 1.0);
        }

        // Painted over white: the corner pixels are covered too (square edges), and
        // white shows through only when translucent.
        QImage img(20, 20, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            backdrop.paint(p, QRectF(2, 2, 16, 16));
        }
        // The painted rect covers pixels 2 to 17 each way, so (2, 2) is its very corner and (1,
        // 1), checked below, is just outside. A rounded or softened corner would differ from the
        // centre.
        const QColor corner = QColor::fromRgb(img.pixel(2, 2));
        const QColor centre = QColor::fromRgb(img.pixel(10, 10));
        EXPECT_EQ(corner, centre) << reduce;
        if (reduce) {
            EXPECT_EQ(centre.rgb(), vespera::VespBrand::background().rgb());
        } else {
            EXPECT_GT(centre.red(), vespera::VespBrand::background().red() + 10);
        }
        EXPECT_EQ(img.pixel(1, 1), QColor(Qt::white).rgb());
    }
}

TEST(LiquidGlassBackdrop, ReduceTransparencyCanBeSwitched)
{
    LiquidGlassBackdrop backdrop(LiquidGlassBackdrop::systemReducesTransparency());
    // Relies on the system setting being off where the tests run.
    EXPECT_FALSE(backdrop.reduceTransparency());
    backdrop.setReduceTransparency(true);
    EXPECT_EQ(backdrop.fillColor().alpha(), 255);
}
