#pragma once

#include "platform/IORegistry.h"

#include <vector>

namespace vespera {

namespace platform {
class InputEventSource;
}

// How long ago a key was last pressed, optionally on the built-in keyboard alone. Reads each
// keyboard driver's own record of its last report and falls back to the window server's
// per-event-type counters. Also holds the HID system service for the any-input measure.
class InputActivity {
public:
    InputActivity(platform::IORegistry& registry, const platform::InputEventSource& events);
    ~InputActivity();
    InputActivity(const InputActivity&) = delete;
    InputActivity& operator=(const InputActivity&) = delete;

    // Rebuilds the keyboard list; attached or removed keyboards show from then on.
    void refreshKeyboards();
    // Seconds since the last keystroke; infinity when nothing is known.
    double secondsSinceKeystroke(bool builtInOnly) const;

    // The "IOHIDSystem" service, 0 when none was found.
    platform::IOObject hidSystem() const { return m_hidSystem; }
    int keyboardCount() const { return static_cast<int>(m_keyboards.size()); }

private:
    struct Keyboard {
        platform::IOObject service = 0;
        bool isBuiltIn = false;
    };

    void releaseKeyboards();

    platform::IORegistry& m_registry;
    const platform::InputEventSource& m_events;
    platform::IOObject m_hidSystem = 0;
    std::vector<Keyboard> m_keyboards;
};

} // namespace vespera
