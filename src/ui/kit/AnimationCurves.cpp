#include "AnimationCurves.h"

#include <cmath>

namespace vespera {

namespace {

// y of the cubic Bézier from (0, 0) to (1, 1) with control points (x1, y1), (x2, y2),
// at the parameter where its x equals `x`.
double cubicBezier(double x1, double y1, double x2, double y2, double x)
{
    if (!(x > 0))
        return 0;
    if (x >= 1)
        return 1;
    auto curve = [](double a, double b, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    auto slope = [](double a, double b, double t) {
        const double u = 1 - t;
        return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
    };
    // Newton's method from x itself, with bisection to fall back on where the slope is
    // flat; x(t) rises monotonically for ease curves.
    double lo = 0;
    double hi = 1;
    double t = x;
    for (int i = 0; i < 64; ++i) {
        const double error = curve(x1, x2, t) - x;
        if (std::abs(error) < 1e-12)
            break;
        if (error > 0)
            hi = t;
        else
            lo = t;
        const double d = slope(x1, x2, t);
        double next = d > 1e-9 ? t - error / d : (lo + hi) / 2;
        if (next <= lo || next >= hi)
            next = (lo + hi) / 2;
        t = next;
    }
    return curve(y1, y2, t);
}

} // namespace

double AnimationCurves::easeIn(double progress)
{
    return cubicBezier(0.42, 0, 1, 1, progress);
}

double AnimationCurves::easeOut(double progress)
{
    return cubicBezier(0, 0, 0.58, 1, progress);
}

double AnimationCurves::easeInOut(double progress)
{
    return cubicBezier(0.42, 0, 0.58, 1, progress);
}

QEasingCurve AnimationCurves::easeInCurve()
{
    QEasingCurve c;
    c.setCustomType([](qreal p) { return AnimationCurves::easeIn(p); });
    return c;
}

QEasingCurve AnimationCurves::easeOutCurve()
{
    QEasingCurve c;
    c.setCustomType([](qreal p) { return AnimationCurves::easeOut(p); });
    return c;
}

QEasingCurve AnimationCurves::easeInOutCurve()
{
    QEasingCurve c;
    c.setCustomType([](qreal p) { return AnimationCurves::easeInOut(p); });
    return c;
}

} // namespace vespera
