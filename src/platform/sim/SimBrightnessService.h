#pragma once

#include "SimTypes.h"

#include <QtGlobal>
#include <vector>

namespace vespera::sim {

// The keyboard brightness service: one brightness and at most one running fade. It knows
// nothing of levels or targets; it only moves the brightness as it is asked to. A fade is
// a straight line in ln-brightness from the brightness at the moment of the call to the
// requested value, so the brightness at any virtual time is computed directly from the
// fade's start, never integrated tick by tick.
class SimBrightnessService {
public:
    static constexpr double kReferenceSpeed = 350.0;

    SimBrightnessService();

    void setModel(FadeModel model) { m_model = model; }
    FadeModel model() const { return m_model; }
    FadeParameters& parameters() { return m_parameters; }
    const FadeParameters& parameters() const { return m_parameters; }

    // Starts a fade toward `target` (clamped to 0..1) at `speed`; 0 or less jumps at once.
    // A running fade is replaced, starting from wherever it has got to by `now`.
    void fadeTo(double now, double target, qint64 speed);
    // Sets the brightness at once (no fade), ending any running fade.
    void jumpTo(double now, double target) { fadeTo(now, target, 0); }

    // The brightness at `time`, which may lie a little in the past: the backlight driver
    // samples it on its own refresh grid. Times before the oldest kept fade read its start.
    double brightnessAt(double time) const;
    bool isFadingAt(double time) const;
    // Where the running (or last) fade goes.
    double fadeTarget() const { return m_segments.back().target; }

    // ln-brightness per second of the default model at `speed`.
    double upRate(qint64 speed) const;
    double downRate(qint64 speed) const;

private:
    // One fade: from exp(lnFrom) at `start` to exp(lnTo) at `end`, linear in ln b, then
    // `target` (which is 0 where a fall ends at the floor).
    struct Segment {
        double start;
        double end;
        double lnFrom;
        double lnTo;
        double target;
        bool moving; // false for a constant segment (a jump, or brightness 0)
    };

    static double evaluate(const Segment& segment, double time);
    double duration(double lnFrom, double lnTo, qint64 speed) const;
    // Drops fades that no read can reach any more; keeps the history of the last
    // `historyWindow` seconds for readers that sample slightly in the past.
    void prune(double now);

    static constexpr double kHistoryWindow = 0.05;

    FadeModel m_model = FadeModel::Logarithmic;
    FadeParameters m_parameters;
    std::vector<Segment> m_segments; // never empty; ordered by start
};

} // namespace vespera::sim
