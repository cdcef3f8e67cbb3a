#pragma once

#include "platform/IORegistry.h"

#include <QSet>
#include <QString>
#include <QVariantList>
#include <optional>

namespace vespera::sim {

// How the simulated brightness service moves the backlight during a fade.
enum class FadeModel {
    // Constant rate in log space: ln b changes by r per second (the default).
    Logarithmic,
    // Every fade takes a time proportional to its speed, whatever the distance.
    FixedDuration,
    // Logarithmic, with a high-period reading that jitters by one unit.
    JitteryLogarithmic,
};

// The numbers of our own fade model. They are not the platform's (its curve is private);
// they were chosen so that the simulated backlight behaves like the real one where the
// program depends on it: at speed 350 a fade across the standard range (1/16 to 1, a
// factor of 16) takes about half a second, a climb at speed 350 moves the high-period by
// about one unit per 25 ms around 3..12 (d(hp)/dt = r * hp), and the two halves of the
// slowest hold fades (3 s down, ~0.58 s up at the same speed) roughly cancel (k = 5).
struct FadeParameters {
    double rate = 5.5;           // R: ln-brightness per second upward at speed 350
    double exponent = 0.5;       // p: r_up(speed) = R * (350 / speed)^p
    double downRatio = 5.0;      // k: r_down = r_up / k
    double floor = 0.25 / 960.0; // a climb from 0 starts here; a fall below it ends at 0
    // FixedDuration: fade time = speed * this, so speed 350 takes 0.5 s like the default
    // model's full-range fade; the path is still a straight line in log space.
    double secondsPerSpeedUnit = 0.5 / 350.0;
};

// A message sent to the brightness client, as recorded for tests.
struct SentMessage {
    double time;      // virtual uptime of the call
    QString selector; // exact message name
    QVariantList arguments;
};

enum class KeyboardKind { BuiltIn, External };

// Switchable faults of the simulated platform. Each is read afresh at every call that it
// affects, but the engine looks at most of them only once (at construction), so set them
// before building the engine objects that would see them.
struct Faults {
    // Brightness framework
    bool frameworkMissing = false;
    bool classMissing = false;
    bool classNotObjectClass = false;
    enum class Identifiers {
        Normal,
        Absent,
        Empty,
        FirstNotNumber,
        Several
    } identifiers = Identifiers::Normal;
    QSet<QString> missingMessages; // selectors the client does not respond to
    bool fadingSetReturnsFalse = false;
    // Backlight driver entry
    bool noDriverEntry = false;
    bool driverOnlyByClass = false; // no entry named "kbd-backlight", but the class matches
    bool connectionRefused = false;
    // NotInteger is a string holding the number; Fractional a floating number with a
    // fractional part; Smallest and Largest the extreme 64-bit integers, a glitching driver.
    enum class HighPeriod {
        Normal,
        Absent,
        NotInteger,
        Fractional,
        Smallest,
        Largest
    } highPeriod = HighPeriod::Normal;
    bool propertiesReadFails = false;
    // Input
    bool noHidSystem = false;
    bool noKeyboards = false;
    bool keyboardWithoutBuiltIn = false;    // the built-in keyboard lacks "Built-In"
    bool keyboardWithoutDebugState = false; // the built-in keyboard lacks "DebugState"
    bool keyboardQueryFails = false;
    bool hidIdleTimeNotNumber = false;
    bool lastReportTimeNotNumber = false;
};

// One registry handle the program was given, for tests that check the accounting.
struct HandleRecord {
    enum class Kind { Entry, Iterator, Connection };
    platform::IOObject handle;
    Kind kind;
    QString entryName; // the entry's name (for iterators, the matched value)
    double retainedAt; // virtual uptime
    std::optional<double> releasedAt;
};

} // namespace vespera::sim
