/*
 * Answers idle-time queries from stored uptimes instead of counters. Each simulated action
 * overwrites the stamps it concerns with the current uptime, and each query subtracts one stamp
 * from the clock. With a start at 10, a key press at 12 and a query at 15, key-down idle time is 3
 * and pointer idle time is 5.
 */
#include "SimInput.h"

#include "platform/Clock.h"

#include <algorithm>

namespace vespera::sim {

namespace {

std::size_t index(KeyboardKind keyboard)
{
    return keyboard == KeyboardKind::BuiltIn ? 0 : 1;
}

} // namespace

SimInput::SimInput(const platform::Clock& clock)
    : m_clock(clock)
    , m_start(clock.uptime())
    , m_lastKeyDown(m_start)
    , m_lastFlagsChanged(m_start)
    , m_lastPointer(m_start)
    , m_lastAny(m_start)
    , m_lastReport{m_start, m_start}
{}

void SimInput::pressKey(KeyboardKind keyboard)
{
    const double now = m_clock.uptime();
    m_lastKeyDown = m_lastAny = now;
    m_lastReport[index(keyboard)] = now;
}

void SimInput::pressModifier(KeyboardKind keyboard)
{
    const double now = m_clock.uptime();
    m_lastFlagsChanged = m_lastAny = now;
    m_lastReport[index(keyboard)] = now;
}

void SimInput::movePointer()
{
    const double now = m_clock.uptime();
    m_lastPointer = m_lastAny = now;
}

// Leaves the input stamps alone: attaching a keyboard does not end the idle time.
void SimInput::keyboardAttached(KeyboardKind keyboard)
{
    m_lastReport[index(keyboard)] = m_clock.uptime();
}

double SimInput::since(double time) const
{
    // Clamped so that a clock behind the stamp gives zero, not a negative idle time.
    return std::max(0.0, m_clock.uptime() - time);
}

double SimInput::secondsSinceLastEventType(int sourceState, quint32 eventType) const
{
    // Every source state sees the same hardware events here: there is no synthetic input.
    Q_UNUSED(sourceState);
    switch (eventType) {
    case kKeyDown:
        return since(m_lastKeyDown);
    case kFlagsChanged:
        return since(m_lastFlagsChanged);
    case kMouseMoved:
        return since(m_lastPointer);
    case kAnyInput:
        return since(m_lastAny);
    // An event type not tracked here counts as never having happened, so its idle time runs from
    // the start.
    default:
        return since(m_start);
    }
}

double SimInput::hidIdleSeconds() const
{
    return since(m_lastAny);
}

double SimInput::secondsSinceReport(KeyboardKind keyboard) const
{
    return since(m_lastReport[index(keyboard)]);
}

} // namespace vespera::sim
