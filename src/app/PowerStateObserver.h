#pragma once

#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/TimerHandle.h"

#include <QObject>
#include <vector>

namespace vespera {

class KeyboardBrightnessController;

// Lets go of the backlight before the machine or its display sleeps and applies the chosen
// level again after wake.
class PowerStateObserver : public QObject {
    Q_OBJECT

public:
    static constexpr double systemWakeDelay = 1.0;  // seconds after did-wake
    static constexpr double displayWakeDelay = 0.5; // seconds after screens-did-wake

    PowerStateObserver(KeyboardBrightnessController& controller, const platform::Platform& platform,
                       QObject* parent = nullptr);
    ~PowerStateObserver() override;

    // Registers the four observers. Meant to be called once; again registers a second set.
    void startObserving();
    void stopObserving();
    bool isObserving() const { return !m_observations.empty(); }
    // Delayed resumes that can still run (each sleep cancels them).
    int pendingResumes() const;

private:
    void systemDidWake();
    void displayDidWake();
    void sleeping();
    void resumeLater(double delay, void (PowerStateObserver::*check)());
    void observe(const QString& name, std::function<void()> action);

    KeyboardBrightnessController& m_controller;
    platform::Platform m_platform;
    std::vector<platform::NotificationCenter::Token> m_observations;
    // One per wake notification; a resume scheduled before a sleep must not light the keys
    // after it.
    std::vector<platform::TimerHandle> m_pendingResumes;
};

} // namespace vespera
