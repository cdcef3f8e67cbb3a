#include "app/PowerStateObserver.h"

#include "engine/KeyboardBrightnessController.h"
#include "platform/Display.h"
#include "platform/Scheduler.h"

#include <QPointer>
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

void PowerStateObserver::observe(const QString& name, std::function<void()> action)
{
    // The block holds the observer weakly: once it is gone a late delivery does nothing.
    const platform::NotificationCenter::Token token = m_platform.workspaceCenter.addObserver(
        name, [guard = QPointer<PowerStateObserver>(this), action = std::move(action)] {
            if (guard)
                action();
        });
    m_observations.push_back(token);
}

void PowerStateObserver::startObserving()
{
    namespace n = platform::notifications;
    observe(n::screensDidSleep, [this] { sleeping(); });
    observe(n::willSleep, [this] { sleeping(); });
    observe(n::didWake,
            [this] { resumeLater(systemWakeDelay, &PowerStateObserver::systemDidWake); });
    observe(n::screensDidWake,
            [this] { resumeLater(displayWakeDelay, &PowerStateObserver::displayDidWake); });
}

void PowerStateObserver::sleeping()
{
    m_pendingResumes.clear();
    m_controller.suspendForSleep();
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

void PowerStateObserver::stopObserving()
{
    for (const platform::NotificationCenter::Token token : m_observations)
        m_platform.workspaceCenter.removeObserver(token);
    m_observations.clear();
    m_pendingResumes.clear();
}

void PowerStateObserver::systemDidWake()
{
    // A dark wake leaves the display off; its own wake re-applies the level later.
    if (!m_platform.display.isMainDisplayAsleep())
        m_controller.resumeFromSleep();
}

void PowerStateObserver::displayDidWake()
{
    // A wake notification repeated while the display is off again must not light the keys.
    if (!m_platform.display.isMainDisplayAsleep())
        m_controller.resumeFromSleep();
}

} // namespace vespera
