#include "KeyboardBrightnessController.h"

#include "engine/BrightnessError.h"
#include "engine/DefaultsKeys.h"
#include "engine/IdleOffMonitor.h"
#include "platform/Display.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QPointer>
#include <algorithm>

namespace vespera {

KeyboardBrightnessController::KeyboardBrightnessController(const platform::Platform& platform,
                                                           QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_coreBrightnessBackend(platform.loader)
    , m_ioKitBackend(platform.registry)
{
    if (m_coreBrightnessBackend.isAvailable())
        m_activeBackendName = m_coreBrightnessBackend.name();
    // Each hold reversal would be a jump between dark and the system minimum: a blink.
    if (m_coreBrightnessBackend.isAvailable() && !m_coreBrightnessBackend.canFade())
        m_subMinimumUnavailableReason = QStringLiteral("No fades here: at the macOS minimum");

    m_idleMonitor = std::make_unique<IdleOffMonitor>(m_coreBrightnessBackend, m_platform);
    const QPointer<KeyboardBrightnessController> self(this);
    m_idleMonitor->setOnIdle([self] {
        if (self)
            self->turnOffForIdle();
    });
    m_idleMonitor->setOnActivity([self] {
        if (self)
            self->wakeFromIdle();
    });
}

KeyboardBrightnessController::~KeyboardBrightnessController()
{
    cancelAll();
}

float KeyboardBrightnessController::standardBrightness(int level)
{
    return static_cast<float>(level - maxSubMinimumLevel) / 16.0f;
}

// --- the level ---

void KeyboardBrightnessController::setLevel(int level)
{
    const int newLevel = std::clamp(level, minLevel, maxLevel);
    if (!m_coreBrightnessBackend.isAvailable())
        return;

    const int previousLevel = m_currentLevel;
    const int previousTarget = m_targetPWM;

    cancelAll();
    setIsSuspendedForSleep(false);
    setIsIdleOff(false);
    setCurrentLevel(newLevel);
    setIsActive(newLevel > 0);
    if (newLevel > 0)
        setLastActiveLevel(newLevel);
    m_platform.defaults.set(keys::level, newLevel);

    if (newLevel == 0) {
        if (m_idleMonitor)
            m_idleMonitor->stop();
        fadeToDark();
        sendIdleDimmingSuspended(false);
        return;
    }

    if (m_idleMonitor)
        m_idleMonitor->start();
    sendIdleDimmingSuspended(true);
    sendAutoBrightness(false);

    if (isStandard(newLevel)) {
        send(standardBrightness(newLevel), levelChangeFadeSpeed);
        return;
    }

    m_targetPWM = newLevel + pwmTargetOffset;
    if (!hasSubMinimumLevels()) {
        showSubMinimumWithoutFades();
        return;
    }
    enterSubMinimum(previousLevel, previousTarget);
}

void KeyboardBrightnessController::restoreAfterRelaunch(int level)
{
    if (level < 1 || level > maxLevel)
        return;
    if (!m_platform.display.isMainDisplayAsleep()) {
        setLevel(level);
        return;
    }
    // Updates are installed while the screen sleeps: keep the level for the wake.
    setCurrentLevel(level);
    setLastActiveLevel(level);
    setIsSuspendedForSleep(true);
}

void KeyboardBrightnessController::reapply()
{
    if (!m_isActive)
        return;
    setIsActive(false);
    setLevel(m_currentLevel);
}

// --- idle and sleep ---

void KeyboardBrightnessController::turnOffForIdle()
{
    if (!m_isActive || m_isIdleOff || m_isSuspendedForSleep)
        return;
    cancelAll();
    setIsIdleOff(true);
    if (isStandard(m_currentLevel))
        send(0, idleFadeOutSpeed);
    else
        fadeToDark();
}

void KeyboardBrightnessController::wakeFromIdle()
{
    if (!m_isIdleOff || !m_isActive)
        return;
    setIsIdleOff(false);
    cancelAll();
    if (m_idleMonitor)
        m_idleMonitor->start();
    if (isStandard(m_currentLevel))
        send(standardBrightness(m_currentLevel), levelChangeFadeSpeed);
    else if (!hasSubMinimumLevels())
        showSubMinimumWithoutFades();
    else
        startWakeTransition();
}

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
    fadeToDark();
    sendIdleDimmingSuspended(false);
}

void KeyboardBrightnessController::resumeFromSleep()
{
    if (m_isSuspendedForSleep) {
        setIsSuspendedForSleep(false);
        setLevel(m_currentLevel);
        return;
    }
    reapply();
}

void KeyboardBrightnessController::idleSettingsChanged()
{
    if (m_idleMonitor)
        m_idleMonitor->settingsChanged(true);
}

// --- the sub-minimum technique ---

void KeyboardBrightnessController::cancelAll()
{
    m_transitionTimer.cancel();
    m_holdSource.cancel();
}

void KeyboardBrightnessController::enterSubMinimum(int previousLevel, int previousTarget)
{
    if (isSubMinimum(previousLevel) && previousTarget >= 2) {
        // The fast climb starts from a held level. Interrupted mid-way into a level (still
        // fading to dark), the backlight may already be above the new target, and a climb
        // would be caught there at once: go through darkness instead.
        const auto reading = m_ioKitBackend.readHighPeriod();
        const bool wellAbove = reading && *reading > m_targetPWM + holdBreathing;
        if (m_targetPWM >= previousTarget && !wellAbove) {
            startFastLevelTransition(m_currentLevel, FadeDirection::up);
            return;
        }
        // Dimmer: a fade cannot be caught on its way down, so go dark and climb back.
        fadeToDark();
        waitForDarkThenClimb();
        return;
    }
    if (isStandard(previousLevel))
        send(0, 0);
    fadeToDark();
    m_transitionTimer =
        m_platform.scheduler.singleShot(delayedStartAfter, 0, [this] { delayedStart(); });
}

void KeyboardBrightnessController::delayedStart()
{
    if (!m_isActive)
        return;
    // Right after the backlight was turned off from a bright level the fade to dark may still
    // run: a climb started now would be "caught" at once above its target and held there.
    const auto reading = m_ioKitBackend.readHighPeriod();
    if (reading && *reading > m_currentLevel + pwmTargetOffset) {
        waitForDarkThenClimb();
        return;
    }
    startPrecisionTransition(m_currentLevel);
}

void KeyboardBrightnessController::waitForDarkThenClimb()
{
    m_holdSource = m_platform.scheduler.schedule(
        {darknessPollInterval, darknessPollInterval, darknessPollLeeway},
        [this] { darknessPollTick(); });
}

void KeyboardBrightnessController::darknessPollTick()
{
    if (!m_isActive)
        return;
    const auto reading = m_ioKitBackend.readHighPeriod();
    if (reading && *reading <= pwmOff) {
        m_holdSource.cancel();
        startPrecisionTransition(m_currentLevel);
    }
}

void KeyboardBrightnessController::startPrecisionTransition(int step)
{
    if (!m_isActive)
        return;
    m_targetPWM = step + pwmTargetOffset;
    send(macOSMin, transitionFadeSpeed);
    m_holdSource = m_platform.scheduler.schedule(
        {slowClimbPollInterval, slowClimbPollInterval, slowClimbPollLeeway},
        [this] { climbCheck(); });
}

void KeyboardBrightnessController::startFastLevelTransition(int step, FadeDirection)
{
    // Only upward moves are made this way; a dimmer level goes through darkness instead.
    if (!m_isActive)
        return;
    m_targetPWM = step + pwmTargetOffset;
    send(macOSMin, levelChangeFadeSpeed);
    m_holdSource = m_platform.scheduler.schedule(
        {fastClimbPollInterval, fastClimbPollInterval, fastClimbPollLeeway},
        [this] { climbCheck(); });
}

void KeyboardBrightnessController::startWakeTransition()
{
    m_targetPWM = m_currentLevel + pwmTargetOffset;
    send(macOSMin, wakeFadeSpeed);
    m_holdSource = m_platform.scheduler.schedule({0, wakeClimbPollInterval, wakeClimbPollLeeway},
                                                 [this] { climbCheck(); });
}

void KeyboardBrightnessController::showSubMinimumWithoutFades()
{
    // The unfaded set jumps: the system minimum, held steady with no timer at all.
    send(macOSMin, levelChangeFadeSpeed);
}

void KeyboardBrightnessController::climbCheck()
{
    if (!m_isActive)
        return;
    const auto reading = m_ioKitBackend.readHighPeriod();
    if (!reading || *reading < m_targetPWM)
        return;
    // Caught: replace the climb by an extremely slow fall that holds the level.
    m_holdSource.cancel();
    m_adaptiveUpDuration = baseUpDuration;
    send(0, holdFadeSpeed);
    m_holdDirection = FadeDirection::down;
    scheduleReversal();
}

void KeyboardBrightnessController::scheduleReversal()
{
    if (!m_isActive)
        return;
    const double delay =
        m_holdDirection == FadeDirection::down ? downPhaseDuration : m_adaptiveUpDuration;
    m_holdSource = m_platform.scheduler.singleShot(delay, reversalLeeway, [this] { reversal(); });
}

void KeyboardBrightnessController::reversal()
{
    if (!m_isActive)
        return;
    if (m_holdDirection == FadeDirection::down) {
        // The one reading of the cycle tunes the next upward half.
        if (const auto reading = m_ioKitBackend.readHighPeriod()) {
            const qint64 d = *reading - m_targetPWM;
            if (d < 0)
                m_adaptiveUpDuration = std::min(m_adaptiveUpDuration + upDurationGainPerUnitBelow *
                                                                           static_cast<double>(-d),
                                                maxUpDuration);
            else if (d > 0)
                m_adaptiveUpDuration = std::max(m_adaptiveUpDuration - upDurationLossPerUnitAbove *
                                                                           static_cast<double>(d),
                                                minUpDuration);
        }
        send(macOSMin, holdFadeSpeed);
        m_holdDirection = FadeDirection::up;
    } else {
        send(0, holdFadeSpeed);
        m_holdDirection = FadeDirection::down;
    }
    scheduleReversal();
}

// --- backend calls ---

void KeyboardBrightnessController::send(float brightness, qint64 fadeSpeed)
{
    try {
        m_coreBrightnessBackend.setBrightness(brightness, fadeSpeed);
    } catch (const BrightnessError&) {
    }
}

void KeyboardBrightnessController::fadeToDark()
{
    send(macOSMin, levelChangeFadeSpeed);
    send(0, levelChangeFadeSpeed);
}

void KeyboardBrightnessController::sendIdleDimmingSuspended(bool suspended)
{
    try {
        m_coreBrightnessBackend.setIdleDimmingSuspended(suspended);
    } catch (const BrightnessError&) {
    }
}

void KeyboardBrightnessController::sendAutoBrightness(bool enabled)
{
    try {
        m_coreBrightnessBackend.setAutoBrightness(enabled);
    } catch (const BrightnessError&) {
    }
}

// --- observable state ---

void KeyboardBrightnessController::setCurrentLevel(int level)
{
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
