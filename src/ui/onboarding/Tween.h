#pragma once

namespace vespera {

// One eased stretch of an animation on a clock: progress from 0 to 1 over `duration`
// seconds that begin `delay` seconds after `start` (a time of the clock). Before it
// begins the progress is 0; from its end on it is exactly 1. A default tween has already
// ended.
class Tween {
public:
    enum class Curve { Linear, EaseIn, EaseOut, EaseInOut };

    // Times closer than this to the end count as the end, so a clock that reaches the end
    // by adding up its steps lands on exactly the final value.
    static constexpr double kTolerance = 1e-6;

    Tween() = default;
    Tween(double start, double delay, double duration, Curve curve);

    double progress(double now) const;
    bool hasEnded(double now) const;
    double end() const { return m_start + m_delay + m_duration; }

    static double ease(Curve curve, double progress);
    // The value a fraction `progress` of the way from `from` to `to`.
    static double between(double from, double to, double progress);

private:
    double m_start = 0;
    double m_delay = 0;
    double m_duration = 0;
    Curve m_curve = Curve::Linear;
};

} // namespace vespera
