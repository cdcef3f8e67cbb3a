#pragma once

#include <QtGlobal>

namespace vespera::platform {

// The window server's per-event-type idle counters (CGEventSourceSecondsSinceLastEventType).
class InputEventSource {
public:
    static constexpr int kHidSystemState = 1;    // kCGEventSourceStateHIDSystemState
    static constexpr quint32 kKeyDown = 10;      // kCGEventKeyDown
    static constexpr quint32 kFlagsChanged = 12; // kCGEventFlagsChanged
    static constexpr quint32 kAnyInput = ~0u;    // kCGAnyInputEventType

    virtual ~InputEventSource() = default;
    virtual double secondsSinceLastEventType(int sourceState, quint32 eventType) const = 0;
};

} // namespace vespera::platform
