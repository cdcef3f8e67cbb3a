#pragma once

#include "platform/InMemoryUserDefaults.h"
#include "platform/Platform.h"
#include "VirtualScheduler.h"

#include <QSet>
#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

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

struct FadeParameters {
    double rate = 5.5;        // R: ln-brightness per second upward at speed 350
    double exponent = 0.5;    // p: r_up(speed) = R * (350 / speed)^p
    double downRatio = 5.0;   // k: r_down = r_up / k
    double floor = 0.25 / 960.0; // a climb from 0 starts here; a fall below it ends at 0
    double secondsPerSpeedUnit = 0.5 / 350.0; // FixedDuration: fade time = speed * this
};

// A message sent to the brightness client, as recorded for tests.
struct SentMessage {
    double time;          // virtual uptime of the call
    QString selector;     // exact message name
    QVariantList arguments;
};

enum class KeyboardKind { BuiltIn, External };

// Switchable faults of the simulated platform. Set them before building the engine objects
// that would see them (most are looked at only when the engine first asks).
struct Faults {
    // Brightness framework
    bool frameworkMissing = false;
    bool classMissing = false;
    bool classNotObjectClass = false;
    enum class Identifiers { Normal, Absent, Empty, FirstNotNumber, Several } identifiers =
        Identifiers::Normal;
    QSet<QString> missingMessages;  // selectors the client does not respond to
    bool fadingSetReturnsFalse = false;
    // Backlight driver entry
    bool noDriverEntry = false;
    bool driverOnlyByClass = false;   // no entry named "kbd-backlight", but the class matches
    bool connectionRefused = false;
    enum class HighPeriod { Normal, Absent, NotInteger } highPeriod = HighPeriod::Normal;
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

// The whole simulated Mac on a virtual clock: every platform interface, the simulated
// person and machine, and records of what the program did to it.
class SimulatedMac {
public:
    SimulatedMac();
    ~SimulatedMac();
    SimulatedMac(const SimulatedMac&) = delete;
    SimulatedMac& operator=(const SimulatedMac&) = delete;

    platform::Platform platform();
    VirtualScheduler& scheduler();
    platform::InMemoryUserDefaults& defaults();
    Faults& faults();

    double now() const;
    void advance(double seconds);

    // --- the keyboard brightness service and the backlight driver ---
    void setFadeModel(FadeModel model);
    FadeModel fadeModel() const;
    FadeParameters& fadeParameters();
    float brightness() const;            // the service's brightness right now
    bool isFading() const;
    int highPeriod() const;              // what a registry read returns right now
    static constexpr double driverRefreshInterval = 0.008;
    static constexpr int totalPeriod = 960;
    quint64 keyboardID() const;
    bool isIdleDimmingSuspended() const;
    bool isAutoBrightnessEnabled() const;
    const std::vector<SentMessage>& messages() const;
    // Only the brightness-setting messages ("setBrightness:fadeSpeed:commit:forKeyboard:"
    // and "setBrightness:forKeyboard:").
    std::vector<SentMessage> brightnessCommands() const;
    void clearMessages();
    // The system's keyboard idle-dim time; a change fires the service's notification from
    // another thread (joined before returning, so its post is queued when this returns).
    void setIdleDimTime(double seconds);
    double idleDimTime() const;

    // --- the simulated person and machine ---
    void pressKey(KeyboardKind keyboard = KeyboardKind::BuiltIn);
    void pressModifier(KeyboardKind keyboard = KeyboardKind::BuiltIn);
    void movePointer();
    void attachExternalKeyboard();
    void removeExternalKeyboard();
    bool hasExternalKeyboard() const;
    void sleepDisplay();           // posts screens-did-sleep
    void wakeDisplay();            // posts screens-did-wake
    void sleepSystem();            // display sleep, then will-sleep
    void wakeSystem(bool darkWake = false); // did-wake, then (unless dark) display wake
    bool isDisplayAsleep() const;
    bool isSystemAsleep() const;

    // --- records ---
    // Registry handles currently retained by the program (entries, iterators, connections).
    int outstandingHandles() const;
    int openConnections() const;
    bool isFrameworkOpen() const;
    int frameworkOpenCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vespera::sim
