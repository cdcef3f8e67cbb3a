/*
 * Checks the blur by the alpha it leaves in an image, and the glow by a pixel beside the shape it
 * surrounds. Both tests draw on a transparent image, so any alpha found comes from the drawing.
 */
#include "ui/kit/GlowEffect.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using vespera::GlowEffect;

namespace {

double alphaSum(const QImage& img)
{
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            sum += qAlpha(img.pixel(x, y));
    return sum;
}

} // namespace

TEST(GlowEffect, BlurSpreadsEvenlyAndKeepsTheAmount)
{
    QImage img(41, 41, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.fillRect(QRect(18, 18, 5, 5), Qt::white);
    }
    const QImage out = GlowEffect::blurred(img, 6);
    // Blurring moves alpha around without adding any. The 5 by 5 white square holds 25 * 255 =
    // 6375, so rounding may shift the sum by about 191.
    EXPECT_NEAR(alphaSum(out), alphaSum(img), alphaSum(img) * 0.03);
    EXPECT_LT(qAlpha(out.pixel(20, 20)), 255);
    EXPECT_GT(qAlpha(out.pixel(20, 26)), 0);
    EXPECT_EQ(qAlpha(out.pixel(20, 26)), qAlpha(out.pixel(26, 20)));
    EXPECT_EQ(qAlpha(out.pixel(20, 14)), qAlpha(out.pixel(20, 26)));
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    // No radius: unchanged.
    EXPECT_EQ(GlowEffect::blurred(img, 0), img);
}

TEST(GlowEffect, GlowPaintsAroundTheShapeInItsColour)
{
    QImage img(60, 60, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        GlowEffect::paintGlow(p, QRectF(20, 20, 20, 20), QColor(255, 0, 0), 8,
                              [](QPainter& lp) { lp.fillRect(QRectF(20, 20, 20, 20), Qt::blue); });
    }
    // Four pixels left of the shape. Without the conversion red would be scaled down by the
    // pixel's alpha and could not be compared with 255.
    const QColor beside =
        QColor::fromRgba(img.convertToFormat(QImage::Format_ARGB32).pixel(16, 30));
    EXPECT_GT(beside.alpha(), 0);
    EXPECT_NEAR(beside.red(), 255, 3);
    EXPECT_EQ(beside.blue(), 0);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
}
