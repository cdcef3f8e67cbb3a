#include "SimBrightnessService.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vespera::sim {

SimBrightnessService::SimBrightnessService()
{
    const double never = -std::numeric_limits<double>::infinity();
    m_segments.push_back({never, never, 0, 0, 0, false});
}

double SimBrightnessService::upRate(qint64 speed) const
{
    const double s = std::max<double>(1.0, static_cast<double>(speed));
    return m_parameters.rate * std::pow(kReferenceSpeed / s, m_parameters.exponent);
}

double SimBrightnessService::downRate(qint64 speed) const
{
    return upRate(speed) / std::max(1e-9, m_parameters.downRatio);
}

double SimBrightnessService::duration(double lnFrom, double lnTo, qint64 speed) const
{
    if (m_model == FadeModel::FixedDuration)
        return static_cast<double>(speed) * m_parameters.secondsPerSpeedUnit;
    const double distance = lnTo - lnFrom;
    if (distance == 0)
        return 0;
    return distance > 0 ? distance / upRate(speed) : -distance / downRate(speed);
}

void SimBrightnessService::fadeTo(double now, double target, qint64 speed)
{
    // NaN and out-of-range requests are clamped, as a driver clamps a duty cycle.
    if (!(target > 0))
        target = 0;
    target = std::min(target, 1.0);

    const double from = brightnessAt(now);
    prune(now);

    if (speed <= 0 || from == target) {
        m_segments.push_back({now, now, 0, 0, target, false});
        return;
    }

    const double floor = m_parameters.floor;
    Segment s{now, now, 0, 0, target, true};
    if (target > 0) {
        // A climb from dark starts at the floor (or at the target when that is lower).
        const double start = from > 0 ? from : std::min(floor, target);
        s.lnFrom = std::log(start);
        s.lnTo = std::log(target);
    } else {
        // A fall to dark runs down to the floor and then ends at 0 at once.
        s.lnFrom = std::log(from);
        s.lnTo = std::min(s.lnFrom, std::log(floor));
    }
    s.end = now + duration(s.lnFrom, s.lnTo, speed);
    m_segments.push_back(s);
}

double SimBrightnessService::evaluate(const Segment& segment, double time)
{
    if (!segment.moving || time >= segment.end)
        return segment.target;
    const double span = segment.end - segment.start;
    const double f = span > 0 ? std::clamp((time - segment.start) / span, 0.0, 1.0) : 1.0;
    return std::exp(segment.lnFrom + (segment.lnTo - segment.lnFrom) * f);
}

double SimBrightnessService::brightnessAt(double time) const
{
    // The last fade that had started by `time`.
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), time,
                               [](double t, const Segment& s) { return t < s.start; });
    if (it == m_segments.begin())
        return evaluate(*it, it->start);
    return evaluate(*std::prev(it), time);
}

bool SimBrightnessService::isFadingAt(double time) const
{
    const Segment& last = m_segments.back();
    return last.moving && time >= last.start && time < last.end;
}

void SimBrightnessService::prune(double now)
{
    // Keep the newest fade that started before the window, so every time inside it is covered.
    const double horizon = now - kHistoryWindow;
    std::size_t firstKept = 0;
    for (std::size_t i = 1; i < m_segments.size(); ++i)
        if (m_segments[i].start <= horizon)
            firstKept = i;
    if (firstKept > 0)
        m_segments.erase(m_segments.begin(), m_segments.begin() + static_cast<long>(firstKept));
}

} // namespace vespera::sim
