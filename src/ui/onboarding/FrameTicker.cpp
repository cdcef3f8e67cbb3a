/*
 * Turns scheduler timers into frame() signals. One repeating timer drives the frames and one
 * single-shot timer ends a timed stretch through finish(). Both run functions start the frames by
 * way of ensureFrames(), while stop() cancels both timers without a last frame.
 */
#include "FrameTicker.h"

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <cmath>

namespace vespera {

FrameTicker::FrameTicker(const Timing& timing, QObject* parent, double interval)
    : QObject(parent)
    , m_timing(timing)
    , m_interval(std::isfinite(interval) && interval > 0 ? interval : kFrameInterval)
{}

double FrameTicker::now() const
{
    return m_timing.clock.uptime();
}

void FrameTicker::runFor(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    ensureFrames();
    if (m_indefinitely)
        return;
    const double until = now() + seconds;
    // With a stretch ending at 10.5, runFor(0.2) at 10.0 computes 10.2 and changes nothing;
    // runFor(1) computes 11.0 and sets a new end.
    if (m_end.isActive() && until <= m_until)
        return;
    m_until = until;
    m_end = m_timing.scheduler.singleShot(seconds, 0, [this] { finish(); });
}

void FrameTicker::runIndefinitely()
{
    m_indefinitely = true;
    m_end.cancel();
    ensureFrames();
}

void FrameTicker::stop()
{
    m_indefinitely = false;
    m_frames.cancel();
    m_end.cancel();
}

bool FrameTicker::isRunning() const
{
    return m_frames.isActive();
}

void FrameTicker::ensureFrames()
{
    if (m_frames.isActive())
        return;
    m_frames = m_timing.scheduler.repeating(m_interval, m_interval, 0, [this] { emit frame(); });
}

void FrameTicker::finish()
{
    m_frames.cancel();
    // Last, since a receiver may start the next stretch from here.
    emit frame();
}

} // namespace vespera
