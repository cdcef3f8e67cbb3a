#include "app/PowerStateObserver.h"

#include "engine/KeyboardBrightnessController.h"
#include "platform/PowerEvents.h"
#include "platform/Scheduler.h"

#include <algorithm>

namespace vespera {

PowerStateObserver::PowerStateObserver(KeyboardBrightnessController& controller,
                                       const platform::Platform& platform, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_platform(platform)
{}

PowerStateObserver::~PowerStateObserver()
{
    stopObserving();
}

void PowerStateObserver::startObserving()
{
    // Connections to this object: a late delivery after it is gone does nothing.
    platform::PowerEvents* events = &m_platform.powerEvents;
    using P = platform::PowerEvents;
    m_observations.push_back(
        connect(events, &P::displayDidSleep, this, &PowerStateObserver::displayDidSleep));
    m_observations.push_back(
        connect(events, &P::systemWillSleep, this, &PowerStateObserver::systemWillSleep));
    m_observations.push_back(connect(events, &P::systemDidWake, this, [this] {
        resumeLater(kSystemWakeDelay, &PowerStateObserver::systemDidWake);
    }));
    m_observations.push_back(connect(events, &P::displayDidWake, this, [this] {
        resumeLater(kDisplayWakeDelay, &PowerStateObserver::displayDidWake);
    }));
    m_observations.push_back(connect(&m_controller, &KeyboardBrightnessController::isActiveChanged,
                                     this, &PowerStateObserver::updateSleepDelay));
    updateSleepDelay();
}

void PowerStateObserver::stopObserving()
{
    if (m_observations.empty())
        return;
    for (const QMetaObject::Connection& connection : m_observations)
        disconnect(connection);
    m_observations.clear();
    m_pendingResumes.clear();
    m_platform.powerEvents.setSleepDelayWanted(false);
}

void PowerStateObserver::resumeLater(double delay, void (PowerStateObserver::*check)())
{
    std::erase_if(m_pendingResumes, [](const platform::TimerHandle& h) { return !h.isActive(); });
    m_pendingResumes.push_back(
        m_platform.scheduler.singleShot(delay, 0, [this, check] { (this->*check)(); }));
}

int PowerStateObserver::pendingResumes() const
{
    return static_cast<int>(
        std::count_if(m_pendingResumes.begin(), m_pendingResumes.end(),
                      [](const platform::TimerHandle& h) { return h.isActive(); }));
}

void PowerStateObserver::updateSleepDelay()
{
    m_platform.powerEvents.setSleepDelayWanted(m_controller.isActive());
}

void PowerStateObserver::displayDidSleep()
{
    // A wake taken back within its delay (a lid flap, a wake then sleep) must not resume.
    m_pendingResumes.clear();
    m_controller.suspendForSleep();
}

void PowerStateObserver::systemWillSleep()
{
    m_pendingResumes.clear();
    // Sleep waits while the token lives; the backlight is dark once the controller has let
    // go, so it is given back at once.
    platform::SleepReadiness readiness = m_platform.powerEvents.delaySleep();
    m_controller.suspendForSleep();
    readiness.release();
}

void PowerStateObserver::systemDidWake()
{
    // A dark wake leaves the display off; its own wake re-applies the level later.
    if (!m_platform.powerEvents.isDisplayAsleep())
        m_controller.resumeFromSleep();
}

void PowerStateObserver::displayDidWake()
{
    // A wake repeated while the display is off again must not light the keys.
    if (!m_platform.powerEvents.isDisplayAsleep())
        m_controller.resumeFromSleep();
}

} // namespace vespera
