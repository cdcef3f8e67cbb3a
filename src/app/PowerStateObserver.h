#pragma once

#include "platform/Platform.h"
#include "platform/TimerHandle.h"

#include <QMetaObject>
#include <QObject>
#include <vector>

namespace vespera {

class KeyboardBrightnessController;

// Lets go of the backlight before the machine or its display sleeps and applies the chosen
// level again after wake. While a level is lit it asks the machine to keep a way to delay
// sleep ready, so the backlight is dark before the machine sleeps.
class PowerStateObserver : public QObject {
    Q_OBJECT

public:
    static constexpr double kSystemWakeDelay = 1.0;  // seconds after the system woke
    static constexpr double kDisplayWakeDelay = 0.5; // seconds after the display woke

    PowerStateObserver(KeyboardBrightnessController& controller, const platform::Platform& platform,
                       QObject* parent = nullptr);
    ~PowerStateObserver() override;

    // Listens to the four events. Meant to be called once; again listens twice.
    void startObserving();
    void stopObserving();
    bool isObserving() const { return !m_observations.empty(); }
    // Delayed resumes that can still run (each sleep cancels them).
    int pendingResumes() const;

private:
    void displayDidSleep();
    void systemWillSleep();
    void systemDidWake();
    void displayDidWake();
    void resumeLater(double delay, void (PowerStateObserver::*check)());
    void updateSleepDelay();

    KeyboardBrightnessController& m_controller;
    platform::Platform m_platform;
    std::vector<QMetaObject::Connection> m_observations;
    // One per wake; a resume scheduled before a sleep must not light the keys after it.
    std::vector<platform::TimerHandle> m_pendingResumes;
};

} // namespace vespera
