/*
 * Compares the easing functions with reference values, then checks their behaviour at and beyond
 * both ends, and last checks that the QEasingCurve versions return the same numbers. The functions
 * are called through plain function pointers, so one loop can run them all.
 */
#include "ui/kit/AnimationCurves.h"

#include <gtest/gtest.h>

using vespera::AnimationCurves;

TEST(AnimationCurves, MatchTheCubicBezierEaseCurves)
{
    // Reference values of the Bézier curves, solved independently to 1e-12.
    const struct {
        const char* name;
        double (*curve)(double);
        double progress;
        double value;
    } cases[] = {
        {"easeInOut", AnimationCurves::easeInOut, 0.25, 0.1291619310473198},
        {"easeInOut", AnimationCurves::easeInOut, 0.1, 0.019722453548311196},
        {"easeInOut", AnimationCurves::easeInOut, 0.5, 0.5},
        {"easeInOut", AnimationCurves::easeInOut, 0.75, 1 - 0.1291619310473198},
        {"easeIn", AnimationCurves::easeIn, 0.5, 0.31535681257253945},
        {"easeOut", AnimationCurves::easeOut, 0.5, 0.6846431874274606},
    };
    // The values mirror each other: easeInOut at 0.75 is 1 - 0.1292 = 0.8708, and easeIn and
    // easeOut at 0.5 add up to 1.
    for (const auto& c : cases)
        EXPECT_NEAR(c.curve(c.progress), c.value, 1e-9) << c.name << " at " << c.progress;
}

TEST(AnimationCurves, StayWithinTheirEndsAndRiseSteadily)
{
    for (auto curve :
         {AnimationCurves::easeIn, AnimationCurves::easeOut, AnimationCurves::easeInOut}) {
        EXPECT_EQ(curve(0), 0);
        EXPECT_EQ(curve(1), 1);
        EXPECT_EQ(curve(-0.5), 0);
        EXPECT_EQ(curve(1.5), 1);
        // NaN compares false with everything, so a range check alone may let it through; the
        // result must still be 0.
        EXPECT_EQ(curve(std::nan("")), 0);
        double last = 0;
        for (int i = 1; i <= 100; ++i) {
            const double v = curve(i / 100.0);
            // Equal neighbours are allowed, a step back is not.
            EXPECT_GE(v, last);
            last = v;
        }
    }
}

TEST(AnimationCurves, QtCurvesUseTheSameFunctions)
{
    const QEasingCurve inOut = AnimationCurves::easeInOutCurve();
    const QEasingCurve in = AnimationCurves::easeInCurve();
    const QEasingCurve out = AnimationCurves::easeOutCurve();
    for (double p : {0.1, 0.33, 0.5, 0.9}) {
        EXPECT_DOUBLE_EQ(inOut.valueForProgress(p), AnimationCurves::easeInOut(p));
        EXPECT_DOUBLE_EQ(in.valueForProgress(p), AnimationCurves::easeIn(p));
        EXPECT_DOUBLE_EQ(out.valueForProgress(p), AnimationCurves::easeOut(p));
    }
}
