#pragma once

#include "SimTypes.h"
#include "platform/InputEventSource.h"

namespace vespera::platform {
class Clock;
}

namespace vespera::sim {

// The person at the machine and what the input system knows of them: the window server's
// per-type idle counters, the HID system's idle time and each keyboard's last report.
// Until the person does something, every counter runs from the moment the simulation
// started.
class SimInput final : public platform::InputEventSource {
public:
    static constexpr quint32 kMouseMoved = 5; // kCGEventMouseMoved

    explicit SimInput(const platform::Clock& clock);

    void pressKey(KeyboardKind keyboard);
    void pressModifier(KeyboardKind keyboard);
    void movePointer();
    // A keyboard that appears starts its own report clock.
    void keyboardAttached(KeyboardKind keyboard);

    double secondsSinceLastEventType(int sourceState, quint32 eventType) const override;
    // "HIDIdleTime": any input at all.
    double hidIdleSeconds() const;
    // "LastReportTime" of one keyboard driver.
    double secondsSinceReport(KeyboardKind keyboard) const;

private:
    double since(double time) const;

    const platform::Clock& m_clock;
    double m_start;
    double m_lastKeyDown;
    double m_lastFlagsChanged;
    double m_lastPointer;
    double m_lastAny;
    double m_lastReport[2];
};

} // namespace vespera::sim
