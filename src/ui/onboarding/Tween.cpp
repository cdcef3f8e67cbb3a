/*
 * Turns a clock time into an eased fraction without keeping any running state, so the same time
 * gives the same result in whatever order it is asked.
 */
#include "Tween.h"

#include "ui/kit/AnimationCurves.h"

#include <algorithm>
#include <cmath>

namespace vespera {

// A negative, NaN or infinite delay or duration counts as 0.
Tween::Tween(double start, double delay, double duration, Curve curve)
    : m_start(start)
    , m_delay(std::isfinite(delay) ? std::max(delay, 0.0) : 0.0)
    , m_duration(std::isfinite(duration) ? std::max(duration, 0.0) : 0.0)
    , m_curve(curve)
{}

bool Tween::hasEnded(double now) const
{
    return now >= end() - kTolerance;
}

double Tween::progress(double now) const
{
    // Tested first, so a zero duration never reaches the division below.
    if (hasEnded(now))
        return 1;
    const double elapsed = now - m_start - m_delay;
    // Negated so that a NaN time also gives 0.
    if (!(elapsed > 0))
        return 0;
    return ease(m_curve, std::min(elapsed / m_duration, 1.0));
}

double Tween::ease(Curve curve, double progress)
{
    switch (curve) {
    case Curve::Linear:
        return std::clamp(progress, 0.0, 1.0);
    case Curve::EaseIn:
        return AnimationCurves::easeIn(progress);
    case Curve::EaseOut:
        return AnimationCurves::easeOut(progress);
    case Curve::EaseInOut:
        return AnimationCurves::easeInOut(progress);
    }
    return progress;
}

double Tween::between(double from, double to, double progress)
{
    return from + (to - from) * progress;
}

} // namespace vespera
