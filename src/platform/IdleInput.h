#pragma once

#include <QObject>
#include <QString>

namespace vespera::platform {

// Which input counts as the person coming back.
struct InputFilter {
    bool keystrokesOnly = false;
    bool builtInKeyboardOnly = false; // meaningful only with keystrokesOnly
    friend bool operator==(const InputFilter&, const InputFilter&) = default;
};

// Input of the person at the machine: how long ago, of which kind, and where the platform
// pushes it, the first input after a quiet spell. Signals arrive on the main thread.
class IdleInput : public QObject {
    Q_OBJECT

public:
    struct Abilities {
        bool tellsKeystrokes = false;      // keystrokes apart from pointer input
        bool tellsBuiltInKeyboard = false; // the built-in keyboard apart from external ones
        bool pushesResume = false;         // inputResumed arrives without polling
        QString whyNot;                    // short reason shown when an option is unavailable
    };

    using QObject::QObject;

    virtual Abilities abilities() const = 0;
    // Seconds since the last input that passes the filter; infinity when nothing is known.
    // Filters the platform cannot tell apart count any input.
    virtual double secondsSinceInput(const InputFilter& filter) const = 0;
    // Looks again for attached and removed keyboards.
    virtual void refreshDevices() = 0;

    // Where pushesResume: while armed, inputResumed is emitted once at the first input that
    // passes the filter. Disarm with stopWatching().
    virtual void watchForResume(const InputFilter& filter) = 0;
    virtual void stopWatching() = 0;

    // The system's own inactivity timeout in seconds; 0 when it never turns off or is unknown.
    virtual double systemIdleTimeout() const = 0;
    // Where the system timeout comes from, for the diagnostics report.
    virtual QString describeSources() const = 0;

signals:
    void inputResumed();
    // May be emitted from any thread's work queued onto the main thread; value in seconds.
    void systemIdleTimeoutChanged(double seconds);
};

} // namespace vespera::platform
