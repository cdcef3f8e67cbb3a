#include "engine/IdleOffMonitor.h"

#include "engine/CoreBrightnessBackend.h"
#include "engine/DefaultsKeys.h"
#include "platform/Clock.h"
#include "platform/IORegistry.h"
#include "platform/InputEventSource.h"
#include "platform/LogCategories.h"
#include "platform/PropertyValues.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace vespera {

namespace {

const QString hidIdleTimeKey = QStringLiteral("HIDIdleTime");
constexpr double nanosecondsPerSecond = 1e9;
constexpr int logDecimals = 1;

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

IdleOffMonitor::IdleOffMonitor(CoreBrightnessBackend& backend, const platform::Platform& platform,
                               QObject* parent)
    : QObject(parent)
    , m_backend(backend)
    , m_platform(platform)
    , m_input(platform.registry, platform.input)
{
    m_macOSTimeout = m_backend.idleDimTime();

    // The framework calls this on a thread of its choosing. The guard is made here, on the
    // main thread; copies of it may be taken anywhere, and only the main thread looks
    // through it, so a notification that arrives after the monitor is gone does nothing.
    platform::Scheduler* scheduler = &m_platform.scheduler;
    m_backend.observeIdleDimTime([scheduler, guard = QPointer<IdleOffMonitor>(this)](double value) {
        scheduler->post([guard, value] {
            if (guard)
                guard->macOSTimeoutChanged(value);
        });
    });
}

IdleOffMonitor::~IdleOffMonitor() = default;

void IdleOffMonitor::setOnIdle(std::function<void()> callback)
{
    m_onIdle = std::move(callback);
}

void IdleOffMonitor::setOnActivity(std::function<void()> callback)
{
    m_onActivity = std::move(callback);
}

void IdleOffMonitor::start()
{
    m_isWatching = true;
    m_isDark = false;
    m_lastLocalActivity = now();
    scheduleCheck();
}

void IdleOffMonitor::stop()
{
    m_isWatching = false;
    m_isDark = false;
    m_timer.cancel();
}

void IdleOffMonitor::settingsChanged(bool byUser)
{
    if (!m_isWatching)
        return;
    if (byUser)
        m_lastLocalActivity = now();
    if (!m_isDark)
        scheduleCheck();
    else if (effectiveTimeout() == 0)
        wake();
}

bool IdleOffMonitor::isDark() const
{
    return m_isDark;
}

bool IdleOffMonitor::isWatching() const
{
    return m_isWatching;
}

double IdleOffMonitor::macOSTimeout() const
{
    return m_macOSTimeout;
}

std::optional<double> IdleOffMonitor::customTimeout() const
{
    return m_platform.defaults.doubleValue(keys::idleOffTimeout);
}

double IdleOffMonitor::effectiveTimeout() const
{
    return customTimeout().value_or(m_macOSTimeout);
}

void IdleOffMonitor::macOSTimeoutChanged(double value)
{
    qCInfo(lcIdleOff, "macOS inactivity time is now %f s", value);
    setMacOSTimeout(value);
    if (!customTimeout())
        settingsChanged(false);
}

void IdleOffMonitor::scheduleCheck()
{
    m_timer.cancel();
    if (!m_isWatching || m_isDark)
        return;
    refreshMacOSTimeout();
    const double timeout = effectiveTimeout();
    const double idle = secondsSinceActivity();
    if (timeout > 0 && timeout <= idle) {
        goDark(idle);
        return;
    }
    // A timeout of 0 or less never turns the keys off; look again in a minute all the same.
    double wait = timeout > 0 ? std::min(timeout - idle, maxCheckInterval) : maxCheckInterval;
    wait = std::max(wait, darkPollInterval);
    startTimer(wait, std::nullopt, [this] { scheduleCheck(); });
}

void IdleOffMonitor::startTimer(double after, std::optional<double> repeating,
                                std::function<void()> handler)
{
    // The handle is ours: it cancels the timer when replaced or when the monitor goes away.
    const double leeway = repeating ? pollLeeway : checkLeeway;
    m_timer = m_platform.scheduler.schedule({after, repeating, leeway}, std::move(handler));
}

void IdleOffMonitor::goDark(double idle)
{
    qCInfo(lcIdleOff, "Idle %.*f s (timeout %f s, keystrokes only %s, built-in only %s), keys off",
           logDecimals, idle, effectiveTimeout(), boolText(wakeOnlyForKeystrokes()),
           boolText(builtInKeyboardOnly()));
    m_isDark = true;
    m_darkSince = now();
    m_input.refreshKeyboards();
    if (m_onIdle)
        m_onIdle();
    // The callback may have stopped or restarted the monitor; then there is nothing to poll.
    if (!m_isDark || m_timer.isActive())
        return;
    startTimer(darkPollInterval, darkPollInterval, [this] { pollWhileDark(); });
}

void IdleOffMonitor::pollWhileDark()
{
    if (!m_isDark)
        return;
    // Input counts only when it came after the keys went dark.
    if (secondsSinceActivity() < now() - m_darkSince)
        wake();
}

void IdleOffMonitor::wake()
{
    qCInfo(lcIdleOff, "Input after %.*f s dark, keys on", logDecimals, now() - m_darkSince);
    m_timer.cancel();
    m_isDark = false;
    if (m_onActivity)
        m_onActivity();
    if (m_isWatching && !m_timer.isActive())
        scheduleCheck();
}

double IdleOffMonitor::secondsSinceActivity() const
{
    using platform::InputEventSource;
    double inputAge = 0;
    if (wakeOnlyForKeystrokes()) {
        inputAge = m_input.secondsSinceKeystroke(builtInKeyboardOnly());
    } else {
        inputAge = m_platform.input.secondsSinceLastEventType(InputEventSource::hidSystemState,
                                                              InputEventSource::anyInput);
        if (m_input.hidSystem() != 0) {
            const std::optional<double> nanoseconds = platform::toDouble(
                m_platform.registry.createProperty(m_input.hidSystem(), hidIdleTimeKey));
            if (nanoseconds && std::isfinite(*nanoseconds) && *nanoseconds >= 0)
                inputAge = std::min(inputAge, *nanoseconds / nanosecondsPerSecond);
        }
    }
    return std::min(inputAge, now() - m_lastLocalActivity);
}

void IdleOffMonitor::refreshMacOSTimeout()
{
    setMacOSTimeout(m_backend.idleDimTime());
}

void IdleOffMonitor::setMacOSTimeout(double value)
{
    if (value == m_macOSTimeout)
        return;
    m_macOSTimeout = value;
    emit macOSTimeoutDidChange();
}

bool IdleOffMonitor::wakeOnlyForKeystrokes() const
{
    return m_platform.defaults.boolForKey(keys::wakeOnlyForKeystrokes);
}

bool IdleOffMonitor::builtInKeyboardOnly() const
{
    return wakeOnlyForKeystrokes() && m_platform.defaults.boolForKey(keys::ignoreExternalKeyboards);
}

double IdleOffMonitor::now() const
{
    return m_platform.clock.uptime();
}

} // namespace vespera
