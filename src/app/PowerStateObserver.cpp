#include "app/PowerStateObserver.h"

#include "engine/KeyboardBrightnessController.h"
#include "platform/Display.h"
#include "platform/Scheduler.h"

#include <QPointer>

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
    observe(n::screensDidSleep, [this] { m_controller.suspendForSleep(); });
    observe(n::willSleep, [this] { m_controller.suspendForSleep(); });
    observe(n::didWake, [this] {
        m_platform.scheduler.postAfter(systemWakeDelay, this, [this] { systemDidWake(); });
    });
    observe(n::screensDidWake, [this] {
        m_platform.scheduler.postAfter(displayWakeDelay, this, [this] { displayDidWake(); });
    });
}

void PowerStateObserver::stopObserving()
{
    for (const platform::NotificationCenter::Token token : m_observations)
        m_platform.workspaceCenter.removeObserver(token);
    m_observations.clear();
}

void PowerStateObserver::systemDidWake()
{
    // A dark wake leaves the display off; its own wake re-applies the level later.
    if (!m_platform.display.isMainDisplayAsleep())
        m_controller.resumeFromSleep();
}

void PowerStateObserver::displayDidWake()
{
    m_controller.resumeFromSleep();
}

} // namespace vespera
