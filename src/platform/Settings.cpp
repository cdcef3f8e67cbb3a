/*
 * Reads and writes the program's settings straight through the store and keeps no copy of its own.
 * Setters that announce a change first compare the new value with the stored one, return early
 * when they match, and otherwise write before emitting, so a directly connected slot that reads
 * the setting back finds the new value. The relaunch marker is written and removed without a
 * signal.
 */
#include "platform/Settings.h"

#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vespera::platform {

Settings::Settings(UserDefaults& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{}

Settings::~Settings() = default;

int Settings::level() const
{
    // A stored number beyond the int range must not wrap around into a valid level.
    const qint64 stored = m_store.integerForKey(keys::kLevel);
    // With 4294967301 stored, a bare cast to int would typically give 5, a valid level. Clamping
    // gives 2147483647 instead, which a check against the scale rejects.
    return static_cast<int>(std::clamp<qint64>(stored, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

void Settings::setLevel(int level)
{
    // A level off the scale is dropped silently: nothing is written and no signal is sent.
    if (level < kMinLevel || level > kMaxLevel)
        return;
    // Compares with the stored number itself, not with the clamped one level() returns.
    if (m_store.integerValue(keys::kLevel) == level)
        return;
    m_store.set(keys::kLevel, level);
    emit levelChanged();
}

bool Settings::isRelaunchedForAutomaticUpdate() const
{
    return m_store.boolForKey(keys::kRelaunchedForAutomaticUpdate);
}

void Settings::markRelaunchForAutomaticUpdate()
{
    m_store.set(keys::kRelaunchedForAutomaticUpdate, true);
}

void Settings::clearRelaunchMarker()
{
    m_store.remove(keys::kRelaunchedForAutomaticUpdate);
}

bool Settings::hasCompletedOnboarding() const
{
    return m_store.boolForKey(keys::kHasCompletedOnboarding);
}

void Settings::setHasCompletedOnboarding(bool done)
{
    if (hasCompletedOnboarding() == done)
        return;
    m_store.set(keys::kHasCompletedOnboarding, done);
    emit hasCompletedOnboardingChanged();
}

bool Settings::autoUpdateChoiceMade() const
{
    return m_store.boolForKey(keys::kAutoUpdateChoiceMade);
}

void Settings::setAutoUpdateChoiceMade(bool made)
{
    if (autoUpdateChoiceMade() == made)
        return;
    m_store.set(keys::kAutoUpdateChoiceMade, made);
    emit autoUpdateChoiceMadeChanged();
}

std::optional<double> Settings::idleOffTimeout() const
{
    return m_store.doubleValue(keys::kIdleOffTimeout);
}

void Settings::setIdleOffTimeout(std::optional<double> seconds)
{
    // The presence check comes first, so both values are dereferenced only when both exist. None
    // against none is the same choice, none against 300 is a change, and so is 300 against 600.
    const std::optional<double> stored = idleOffTimeout();
    // Not a number is never equal to itself, yet the same choice.
    const bool same =
        stored.has_value() == seconds.has_value() &&
        (!seconds || *stored == *seconds || (std::isnan(*stored) && std::isnan(*seconds)));
    if (same)
        return;
    // None removes the key instead of writing a special number, since 0 and negative values
    // already mean that the keys never turn off.
    if (seconds)
        m_store.set(keys::kIdleOffTimeout, *seconds);
    else
        m_store.remove(keys::kIdleOffTimeout);
    emit idleOffTimeoutChanged();
}

bool Settings::wakeOnlyForKeystrokes() const
{
    return m_store.boolForKey(keys::kWakeOnlyForKeystrokes);
}

void Settings::setWakeOnlyForKeystrokes(bool on)
{
    if (wakeOnlyForKeystrokes() == on)
        return;
    m_store.set(keys::kWakeOnlyForKeystrokes, on);
    emit wakeOnlyForKeystrokesChanged();
}

bool Settings::ignoreExternalKeyboards() const
{
    return m_store.boolForKey(keys::kIgnoreExternalKeyboards);
}

void Settings::setIgnoreExternalKeyboards(bool on)
{
    if (ignoreExternalKeyboards() == on)
        return;
    m_store.set(keys::kIgnoreExternalKeyboards, on);
    emit ignoreExternalKeyboardsChanged();
}

} // namespace vespera::platform
