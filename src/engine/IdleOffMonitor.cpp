/*
 * Runs a two-state cycle, lit and dark, on one timer handle. While lit, scheduleCheck compares the
 * time since activity with the timeout and either plans the next check or calls goDark. While
 * dark, a pushed resume or a poll leads to wake, which returns to scheduleCheck. The idle and
 * activity callbacks may call start or stop on this same object, so the state is set before each
 * callback and looked at again after it.
 */
#include "engine/IdleOffMonitor.h"

#include "platform/Clock.h"
#include "platform/LogCategories.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"

#include <algorithm>

namespace vespera {

namespace {

constexpr int kLogDecimals = 1;

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

IdleOffMonitor::IdleOffMonitor(platform::IdleInput& input, platform::Clock& clock,
                               platform::Scheduler& scheduler, platform::Settings& settings,
                               QString systemName, QObject* parent)
    : QObject(parent)
    , m_systemName(std::move(systemName))
    , m_input(input)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_settings(settings)
{
    m_systemTimeout = m_input.systemIdleTimeout();
    // Delivered on the main thread; a connection dies with the monitor.
    connect(&m_input, &platform::IdleInput::systemIdleTimeoutChanged, this,
            &IdleOffMonitor::systemTimeoutChanged);
    connect(&m_input, &platform::IdleInput::inputResumed, this, &IdleOffMonitor::inputResumed);
    // A choice the person makes counts as their activity, as it does in the settings window.
    for (const auto signal : {&platform::Settings::idleOffTimeoutChanged,
                              &platform::Settings::wakeOnlyForKeystrokesChanged,
                              &platform::Settings::ignoreExternalKeyboardsChanged})
        connect(&m_settings, signal, this, [this] { settingsChanged(true); });
}

// Only the watch needs ending by hand; the timer handle cancels its timer when it is destroyed.
IdleOffMonitor::~IdleOffMonitor()
{
    if (m_isWatchingForResume)
        m_input.stopWatching();
}

void IdleOffMonitor::setOnIdle(std::function<void()> callback)
{
    m_onIdle = std::move(callback);
}

void IdleOffMonitor::setOnActivity(std::function<void()> callback)
{
    m_onActivity = std::move(callback);
}

// Also serves as a restart: from the dark state it returns to lit without calling the activity
// callback, so the caller must light the keys itself. Counting activity from now gives a full
// timeout even if the last real input was long ago.
void IdleOffMonitor::start()
{
    if (m_isWatchingForResume) {
        m_isWatchingForResume = false;
        m_input.stopWatching();
    }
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
    if (m_isWatchingForResume) {
        m_isWatchingForResume = false;
        m_input.stopWatching();
    }
}

// While lit, any change replans the check, since the new timeout may be nearer or already past.
// While dark, a timeout of 0 wakes the keys because they should no longer go off. When polling, a
// user's change needs no wake here: the fresh m_lastLocalActivity makes the next poll find it.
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
    else if (byUser && m_isWatchingForResume)
        wake(); // counts as input after going dark, as the poll would find it
}

bool IdleOffMonitor::isDark() const
{
    return m_isDark;
}

bool IdleOffMonitor::isWatching() const
{
    return m_isWatching;
}

double IdleOffMonitor::systemTimeout() const
{
    return m_systemTimeout;
}

std::optional<double> IdleOffMonitor::customTimeout() const
{
    return m_settings.idleOffTimeout();
}

double IdleOffMonitor::effectiveTimeout() const
{
    return customTimeout().value_or(m_systemTimeout);
}

platform::IdleInput::Abilities IdleOffMonitor::inputAbilities() const
{
    return m_input.abilities();
}

void IdleOffMonitor::systemTimeoutChanged(double value)
{
    if (m_systemName.isEmpty())
        qCInfo(lcIdleOff, "The system's inactivity time is now %f s", value);
    else
        qCInfo(lcIdleOff, "%s inactivity time is now %f s", qUtf8Printable(m_systemName), value);
    // Stored even when a custom timeout hides it, so that clearing the custom one later falls back
    // to a current value.
    setSystemTimeout(value);
    if (!customTimeout())
        settingsChanged(false);
}

// Plans the next look, or goes dark at once. With a timeout of 300 s and 20 s idle, 280 s remain,
// cut to 60. With a timeout of 30 s and 29.99 s idle, the 0.01 s left is raised to 0.05, which
// keeps the timer from firing in a tight loop near the limit.
void IdleOffMonitor::scheduleCheck()
{
    m_timer.cancel();
    if (!m_isWatching || m_isDark)
        return;
    refreshSystemTimeout();
    const double timeout = effectiveTimeout();
    const double idle = secondsSinceActivity();
    if (timeout > 0 && timeout <= idle) {
        goDark(idle);
        return;
    }
    // A timeout of 0 or less never turns the keys off; look again in a minute all the same.
    double wait = timeout > 0 ? std::min(timeout - idle, kMaxCheckInterval) : kMaxCheckInterval;
    wait = std::max(wait, kDarkPollInterval);
    startTimer(wait, std::nullopt, [this] { scheduleCheck(); });
}

void IdleOffMonitor::startTimer(double after, std::optional<double> repeating,
                                std::function<void()> handler)
{
    // The handle is ours: it cancels the timer when replaced or when the monitor goes away.
    const double leeway = repeating ? kPollLeeway : kCheckLeeway;
    m_timer = m_scheduler.schedule({after, repeating, leeway}, std::move(handler));
}

void IdleOffMonitor::goDark(double idle)
{
    qCInfo(lcIdleOff, "Idle %.*f s (timeout %f s, keystrokes only %s, built-in only %s), keys off",
           kLogDecimals, idle, effectiveTimeout(), boolText(wakeOnlyForKeystrokes()),
           boolText(builtInKeyboardOnly()));
    // Set before the callback runs, so that a start or stop made inside it can clear the flag and
    // be noticed below.
    m_isDark = true;
    m_darkSince = now();
    m_input.refreshDevices();
    if (m_onIdle)
        m_onIdle();
    // The callback may have stopped or restarted the monitor; then there is nothing to watch.
    if (!m_isDark || m_timer.isActive())
        return;
    if (m_input.abilities().pushesResume) {
        // The flag goes up before the watch begins, because inputResumed ignores a signal that
        // arrives while it is false.
        m_isWatchingForResume = true;
        m_input.watchForResume(filter());
        return;
    }
    startTimer(kDarkPollInterval, kDarkPollInterval, [this] { pollWhileDark(); });
}

void IdleOffMonitor::inputResumed()
{
    if (m_isDark && m_isWatchingForResume)
        wake();
}

// Compares two ages. Ten seconds after going dark, input 3 s old is newer than the darkness and
// wakes the keys; input 12 s old came before it and does not.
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
    qCInfo(lcIdleOff, "Input after %.*f s dark, keys on", kLogDecimals, now() - m_darkSince);
    m_timer.cancel();
    if (m_isWatchingForResume) {
        m_isWatchingForResume = false;
        m_input.stopWatching();
    }
    // Cleared before the callback, and needed by scheduleCheck, which does nothing while dark. If
    // the callback already called start, its timer is active and is left alone; if it called stop,
    // no check is planned.
    m_isDark = false;
    if (m_onActivity)
        m_onActivity();
    if (m_isWatching && !m_timer.isActive())
        scheduleCheck();
}

// The more recent of device input and local activity wins, so a choice made in the settings counts
// even when the filter would leave out the input that made it.
double IdleOffMonitor::secondsSinceActivity() const
{
    return std::min(m_input.secondsSinceInput(filter()), now() - m_lastLocalActivity);
}

platform::InputFilter IdleOffMonitor::filter() const
{
    return {wakeOnlyForKeystrokes(), builtInKeyboardOnly()};
}

void IdleOffMonitor::refreshSystemTimeout()
{
    setSystemTimeout(m_input.systemIdleTimeout());
}

void IdleOffMonitor::setSystemTimeout(double value)
{
    // scheduleCheck reads the system value on each pass, so without this test the signal would
    // repeat with no change.
    if (value == m_systemTimeout)
        return;
    m_systemTimeout = value;
    emit systemTimeoutDidChange();
}

bool IdleOffMonitor::wakeOnlyForKeystrokes() const
{
    return m_settings.wakeOnlyForKeystrokes();
}

// Ignoring external keyboards takes effect only together with keystrokes-only; on its own the
// setting changes nothing.
bool IdleOffMonitor::builtInKeyboardOnly() const
{
    return wakeOnlyForKeystrokes() && m_settings.ignoreExternalKeyboards();
}

double IdleOffMonitor::now() const
{
    return m_clock.uptime();
}

} // namespace vespera
