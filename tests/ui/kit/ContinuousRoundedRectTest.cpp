#include "ui/kit/ContinuousRoundedRect.h"

#include <gtest/gtest.h>

using vespera::ContinuousRoundedRect;

TEST(ContinuousRoundedRect, FillsTheRectExceptItsCorners)
{
    const struct {
        QRectF rect;
        qreal radius;
    } cases[] = {
        {QRectF(0, 0, 100, 60), 10},
        {QRectF(5, 5, 30, 32), 5},
        {QRectF(0, 0, 20, 20), 50}, // radius too large for the rect: clamped
        {QRectF(0, 0, 40, 10), 0},  // no radius: a plain rectangle
    };
    for (const auto& c : cases) {
        const QPainterPath p = ContinuousRoundedRect::path(c.rect, c.radius);
        EXPECT_NEAR(p.boundingRect().left(), c.rect.left(), 1e-6);
        EXPECT_NEAR(p.boundingRect().right(), c.rect.right(), 1e-6);
        EXPECT_NEAR(p.boundingRect().top(), c.rect.top(), 1e-6);
        EXPECT_NEAR(p.boundingRect().bottom(), c.rect.bottom(), 1e-6);
        EXPECT_TRUE(p.contains(c.rect.center()));
        const QPointF nearCorner = c.rect.topLeft() + QPointF(0.2, 0.2);
        EXPECT_EQ(p.contains(nearCorner), c.radius == 0) << c.radius;
        // The middle of each edge is on the straight part.
        EXPECT_TRUE(p.contains(QPointF(c.rect.center().x(), c.rect.top() + 0.3)));
        EXPECT_TRUE(p.contains(QPointF(c.rect.left() + 0.3, c.rect.center().y())));
    }
    EXPECT_TRUE(ContinuousRoundedRect::path(QRectF(), 4).isEmpty());
}

TEST(ContinuousRoundedRect, CornerCutsCloseToACircularOne)
{
    // Along the diagonal the corner sits about where a circular corner of the same radius
    // would: (1 - 1/sqrt 2) of the radius in from each edge.
    const QPainterPath p = ContinuousRoundedRect::path(QRectF(0, 0, 100, 100), 20);
    const qreal circular = 20 * (1 - 1 / std::sqrt(2.0));
    EXPECT_FALSE(p.contains(QPointF(circular - 0.8, circular - 0.8)));
    EXPECT_TRUE(p.contains(QPointF(circular + 0.8, circular + 0.8)));
}
