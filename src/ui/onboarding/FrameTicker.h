#pragma once

#include "platform/TimerHandle.h"

#include <QObject>

namespace vespera {

namespace platform {
class Clock;
class Scheduler;
} // namespace platform

// Delivers animation frames through the platform scheduler and tells the time against the
// platform clock, so every animation built on it can be run on a virtual clock. Frames
// flow only while something asked for them: for a stretch of time, with one last frame
// exactly at its end so the final state is always drawn, or until stopped.
class FrameTicker : public QObject {
    Q_OBJECT

public:
    // Where animations take their time from.
    struct Timing {
        platform::Scheduler& scheduler;
        const platform::Clock& clock;
    };

    static constexpr double kFrameInterval = 1.0 / 60.0;

    // `interval` between frames: kFrameInterval for motion, longer for slow changes.
    explicit FrameTicker(const Timing& timing, QObject* parent = nullptr,
                         double interval = kFrameInterval);

    double interval() const { return m_interval; }

    const Timing& timing() const { return m_timing; }
    // The clock's time, in seconds.
    double now() const;

    // Frames for the next `seconds`; extends a stretch already running, never shortens it.
    void runFor(double seconds);
    // Frames until stop().
    void runIndefinitely();
    void stop();
    bool isRunning() const;

signals:
    void frame();

private:
    void ensureFrames();
    void finish();

    Timing m_timing;
    double m_interval;
    platform::TimerHandle m_frames;
    platform::TimerHandle m_end;
    double m_until = 0;
    bool m_indefinitely = false;
};

} // namespace vespera
