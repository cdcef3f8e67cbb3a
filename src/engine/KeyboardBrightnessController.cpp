#include "KeyboardBrightnessController.h"

#include "engine/BacklightTechnique.h"
#include "engine/IdleOffMonitor.h"
#include "platform/PowerEvents.h"
#include "platform/Settings.h"

#include <QPointer>
#include <algorithm>

namespace vespera {

KeyboardBrightnessController::KeyboardBrightnessController(const platform::Platform& platform,
                                                           BacklightTechnique& technique,
                                                           QString systemName, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_technique(technique)
{
    if (m_technique.isAvailable())
        m_activeBackendName = m_technique.name();
    m_statusText = m_technique.unavailableReason();
    connect(&m_technique, &BacklightTechnique::availabilityChanged, this,
            &KeyboardBrightnessController::updateAvailability);
    connect(&m_technique, &BacklightTechnique::levelChangedElsewhere, this,
            &KeyboardBrightnessController::adoptLevel);

    m_idleMonitor =
        std::make_unique<IdleOffMonitor>(platform.idleInput, platform.clock, platform.scheduler,
                                         platform.settings, std::move(systemName));
    const QPointer<KeyboardBrightnessController> self(this);
    m_idleMonitor->setOnIdle([self] {
        if (self)
            self->turnOffForIdle();
    });
    m_idleMonitor->setOnActivity([self] {
        if (self)
            self->wakeFromIdle();
    });
    // A backlight already lit (the keys before login, an instance that was killed) shows its
    // level from the start, as a change made elsewhere would; nothing is written.
    if (const int found = m_technique.levelFoundAtStart(); found > 0)
        adoptLevel(found);
}

KeyboardBrightnessController::~KeyboardBrightnessController()
{
    cancelAll();
}

// Standard levels are sixteenths: level 11 gives 1/16 = 0.0625 and level 26 gives 16/16 = 1. Level
// 10 would give 0 and lower ones a negative fraction, so callers must pass 11 or more.
float KeyboardBrightnessController::standardBrightness(int level)
{
    return static_cast<float>(level - kMaxSubMinimumLevel) / 16.0f;
}

QString KeyboardBrightnessController::levelLimitation(int level) const
{
    return m_technique.limitation(std::clamp(level, kMinLevel, kMaxLevel));
}

int KeyboardBrightnessController::nextDistinctLevel(int level, int direction) const
{
    return m_technique.nextDistinctLevel(std::clamp(level, kMinLevel, kMaxLevel), direction);
}

// --- the level ---

void KeyboardBrightnessController::setLevel(int level)
{
    const int newLevel = std::clamp(level, kMinLevel, kMaxLevel);
    // Without a usable backlight nothing changes, neither the state nor the saved level.
    if (!m_technique.isAvailable())
        return;

    // Read before setCurrentLevel overwrites it; the technique is given both the old and the new
    // level.
    const int previousLevel = m_currentLevel;

    cancelAll();
    // A level set explicitly ends both the sleep and the idle state, whichever was in force.
    setIsSuspendedForSleep(false);
    setIsIdleOff(false);
    setCurrentLevel(newLevel);
    setIsActive(newLevel > 0);
    if (newLevel > 0)
        setLastActiveLevel(newLevel);
    m_platform.settings.setLevel(newLevel);

    if (newLevel == 0) {
        // With the keys off by choice there is no inactivity to follow, and a running monitor
        // could call back to darken or wake them.
        if (m_idleMonitor)
            m_idleMonitor->stop();
        m_technique.goDark(BacklightTechnique::Dark::off, previousLevel);
        m_technique.giveBackSystemDimming();
        return;
    }

    // Restarting also takes the monitor out of its dark state without its activity callback, so
    // wakeFromIdle does not run on top of this change.
    if (m_idleMonitor)
        m_idleMonitor->start();
    m_technique.holdOffSystemDimming();
    m_technique.show(newLevel, previousLevel);
}

// Accepts 1 to 26 only; 0 or 27 is ignored rather than clamped, so an unusable value lights
// nothing.
void KeyboardBrightnessController::restoreAfterRelaunch(int level)
{
    if (level < 1 || level > kMaxLevel)
        return;
    if (!m_platform.powerEvents.isDisplayAsleep()) {
        setLevel(level);
        return;
    }
    // Updates are installed while the screen sleeps: keep the level for the wake.
    setCurrentLevel(level);
    setLastActiveLevel(level);
    // isActive stays false here. The suspended flag alone makes resumeFromSleep apply the level.
    setIsSuspendedForSleep(true);
}

void KeyboardBrightnessController::reapply()
{
    // setLevel() cancels what runs and starts over; the level stays lit throughout, so
    // nothing is announced.
    if (!m_isActive)
        return;
    setLevel(m_currentLevel);
}

void KeyboardBrightnessController::refreshFromDevice()
{
    m_technique.refreshFromDevice();
}

// --- idle and sleep ---

void KeyboardBrightnessController::turnOffForIdle()
{
    // A level set elsewhere meanwhile is adopted first. Adopting it restarts the inactivity
    // count, so the monitor is lit again: going dark now would leave nothing to bring the
    // light back on input.
    m_technique.refreshFromDevice();
    if (!m_isActive || m_isIdleOff || m_isSuspendedForSleep)
        return;
    if (m_idleMonitor && !m_idleMonitor->isDark())
        return;
    cancelAll();
    setIsIdleOff(true);
    m_technique.goDark(BacklightTechnique::Dark::idle, m_currentLevel);
}

void KeyboardBrightnessController::wakeFromIdle()
{
    // Lit with the keys while dark: that level is adopted and not written over.
    m_technique.refreshFromDevice();
    if (!m_isIdleOff || !m_isActive)
        return;
    setIsIdleOff(false);
    cancelAll();
    // This leaves the monitor with an active timer, which its own wake then sees and does not
    // replace.
    if (m_idleMonitor)
        m_idleMonitor->start();
    m_technique.wake(m_currentLevel);
}

// The current level and the saved setting are left as they are; only the flags and the light
// change. With level 14 lit, isActive becomes false and currentLevel stays 14, which
// resumeFromSleep hands to setLevel. A second call returns early, so the keys are darkened once.
void KeyboardBrightnessController::suspendForSleep()
{
    if (!m_isActive || m_isSuspendedForSleep)
        return;
    setIsSuspendedForSleep(true);
    setIsIdleOff(false);
    if (m_idleMonitor)
        m_idleMonitor->stop();
    cancelAll();
    setIsActive(false);
    m_technique.goDark(BacklightTechnique::Dark::sleep, m_currentLevel);
    m_technique.giveBackSystemDimming();
}

void KeyboardBrightnessController::resumeFromSleep()
{
    if (m_isSuspendedForSleep) {
        setIsSuspendedForSleep(false);
        setLevel(m_currentLevel);
        return;
    }
    // No sleep was recorded, so a backlight that is active is simply written again; one that is
    // off stays off.
    reapply();
}

void KeyboardBrightnessController::cancelAll()
{
    m_technique.cancel();
}

// --- changes made elsewhere ---

void KeyboardBrightnessController::adoptLevel(int level)
{
    const int adopted = std::clamp(level, kMinLevel, kMaxLevel);
    // A reported 0 is dropped while suspended, since the keys are dark for sleep and taking it
    // over would lose the level to restore.
    if (m_isSuspendedForSleep) {
        // Let go for sleep: a level lit meanwhile is the one the wake applies.
        if (adopted > 0) {
            setCurrentLevel(adopted);
            setLastActiveLevel(adopted);
        }
        return;
    }
    // Clearing this makes a wakeFromIdle in progress stop after its refresh, so the adopted level
    // is not written over.
    setIsIdleOff(false);
    setCurrentLevel(adopted);
    setIsActive(adopted > 0);
    if (adopted > 0)
        setLastActiveLevel(adopted);
    m_platform.settings.setLevel(adopted);
    if (adopted == 0) {
        if (m_idleMonitor)
            m_idleMonitor->stop();
        m_technique.giveBackSystemDimming();
        return;
    }
    // The change was input at the machine: inactivity counts from now.
    if (m_idleMonitor)
        m_idleMonitor->start();
    m_technique.holdOffSystemDimming();
}

void KeyboardBrightnessController::updateAvailability()
{
    // Name and status are compared separately, so a change in the reason alone is still announced
    // while the name stays "None".
    const QString name = m_technique.isAvailable() ? m_technique.name() : QStringLiteral("None");
    if (name != m_activeBackendName) {
        m_activeBackendName = name;
        emit activeBackendNameChanged();
    }
    const QString status = m_technique.unavailableReason();
    if (status != m_statusText) {
        m_statusText = status;
        emit statusTextChanged();
    }
}

// --- observable state ---

void KeyboardBrightnessController::setCurrentLevel(int level)
{
    // This setter and those below share one pattern: an equal value returns without a signal, and
    // the field is stored before the signal, so a listener reading it back gets the new value.
    if (m_currentLevel == level)
        return;
    m_currentLevel = level;
    emit currentLevelChanged();
}

void KeyboardBrightnessController::setIsActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    emit isActiveChanged();
}

void KeyboardBrightnessController::setLastActiveLevel(int level)
{
    // Callers pass only levels above 0, so with its initial 1 this stays a level that can be lit,
    // even after the keys are turned off.
    if (m_lastActiveLevel == level)
        return;
    m_lastActiveLevel = level;
    emit lastActiveLevelChanged();
}

void KeyboardBrightnessController::setIsSuspendedForSleep(bool suspended)
{
    if (m_isSuspendedForSleep == suspended)
        return;
    m_isSuspendedForSleep = suspended;
    emit isSuspendedForSleepChanged();
}

void KeyboardBrightnessController::setIsIdleOff(bool idleOff)
{
    if (m_isIdleOff == idleOff)
        return;
    m_isIdleOff = idleOff;
    emit isIdleOffChanged();
}

} // namespace vespera
