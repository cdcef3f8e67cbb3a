#pragma once

#include "engine/CoreBrightnessBackend.h"
#include "engine/FadeDirection.h"
#include "engine/IOKitPWMBackend.h"
#include "platform/Platform.h"
#include "platform/TimerHandle.h"

#include <QObject>
#include <QString>
#include <memory>

namespace vespera {

class IdleOffMonitor;

// Turns the level the user picks into commands for the keyboard backlight.
//
// Levels 11 to 26 are plain brightness fractions. Levels 1 to 10 lie below the system's own
// minimum, so they are produced by timing: a fade of the system brightness is started, the
// driver's live PWM high-period is watched, the fade is caught when the reading reaches the
// level's target (level + 2), and the backlight is then held near the target by alternating
// two extremely slow fades, the upward one with a self-adjusting length.
//
// Main thread only. Every timer lives in a TimerHandle member, so destroying the controller
// cancels everything and no callback can outlive it.
class KeyboardBrightnessController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int currentLevel READ currentLevel NOTIFY currentLevelChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    Q_PROPERTY(QString activeBackendName READ activeBackendName NOTIFY activeBackendNameChanged)
    Q_PROPERTY(int lastActiveLevel READ lastActiveLevel NOTIFY lastActiveLevelChanged)
    Q_PROPERTY(bool isSuspendedForSleep READ isSuspendedForSleep NOTIFY isSuspendedForSleepChanged)
    Q_PROPERTY(bool isIdleOff READ isIdleOff NOTIFY isIdleOffChanged)
    Q_PROPERTY(QString subMinimumUnavailableReason READ subMinimumUnavailableReason CONSTANT)

public:
    static constexpr int minLevel = 0;
    static constexpr int maxLevel = 26;
    static constexpr int maxSubMinimumLevel = 10;
    static constexpr int firstStandardLevel = maxSubMinimumLevel + 1;
    static constexpr int pwmTargetOffset = 2;

    // The brightness toward which every upward sub-minimum fade runs.
    static constexpr float macOSMin = 0.022f;
    static constexpr qint64 transitionFadeSpeed = 20000;
    static constexpr qint64 levelChangeFadeSpeed = 350;
    static constexpr qint64 holdFadeSpeed = 500000;
    static constexpr qint64 pwmOff = 1;
    static constexpr qint64 idleFadeOutSpeed = 1000;
    static constexpr qint64 wakeFadeSpeed = 1000;

    static constexpr double delayedStartAfter = 0.4;
    // How far a held level's reading strays from its target as the hold breathes.
    static constexpr int holdBreathing = 2;
    static constexpr double darknessPollInterval = 0.05;
    static constexpr double darknessPollLeeway = 0.005;
    static constexpr double slowClimbPollInterval = 0.05;
    static constexpr double slowClimbPollLeeway = 0.005;
    static constexpr double fastClimbPollInterval = 0.025;
    static constexpr double fastClimbPollLeeway = 0.002;
    static constexpr double wakeClimbPollInterval = 0.004;
    static constexpr double wakeClimbPollLeeway = 0.001;
    static constexpr double reversalLeeway = 0.010;

    static constexpr double downPhaseDuration = 3.0;
    static constexpr double baseUpDuration = 0.58;
    static constexpr double minUpDuration = 0.15;
    static constexpr double maxUpDuration = 0.68;
    static constexpr double upDurationGainPerUnitBelow = 0.06;
    static constexpr double upDurationLossPerUnitAbove = 0.08;

    explicit KeyboardBrightnessController(const platform::Platform& platform,
                                          QObject* parent = nullptr);
    ~KeyboardBrightnessController() override;

    void setLevel(int level);
    void restoreAfterRelaunch(int level);
    void reapply();
    void suspendForSleep();
    void resumeFromSleep();
    void idleSettingsChanged();

    int currentLevel() const { return m_currentLevel; }
    bool isActive() const { return m_isActive; }
    QString activeBackendName() const { return m_activeBackendName; }
    int lastActiveLevel() const { return m_lastActiveLevel; }
    bool isSuspendedForSleep() const { return m_isSuspendedForSleep; }
    bool isIdleOff() const { return m_isIdleOff; }
    // Empty where the levels below the system minimum can be made; otherwise why not, for the
    // panel. Such a level then shows the system minimum, steadily.
    QString subMinimumUnavailableReason() const { return m_subMinimumUnavailableReason; }
    bool hasSubMinimumLevels() const { return m_subMinimumUnavailableReason.isEmpty(); }

    IdleOffMonitor* idleMonitor() const { return m_idleMonitor.get(); }
    CoreBrightnessBackend& coreBrightnessBackend() { return m_coreBrightnessBackend; }
    IOKitPWMBackend& ioKitBackend() { return m_ioKitBackend; }

    // Read-only views of the technique's state.
    int targetPWM() const { return m_targetPWM; }
    double adaptiveUpDuration() const { return m_adaptiveUpDuration; }
    FadeDirection holdDirection() const { return m_holdDirection; }
    bool hasTransitionTimer() const { return m_transitionTimer.isActive(); }
    bool hasHoldSource() const { return m_holdSource.isActive(); }

    static float standardBrightness(int level);

signals:
    void currentLevelChanged();
    void isActiveChanged();
    void activeBackendNameChanged();
    void lastActiveLevelChanged();
    void isSuspendedForSleepChanged();
    void isIdleOffChanged();

private:
    void cancelAll();
    void enterSubMinimum(int previousLevel, int previousTarget);
    void startPrecisionTransition(int step);
    void startFastLevelTransition(int step, FadeDirection direction);
    void startWakeTransition();
    void showSubMinimumWithoutFades();
    void delayedStart();
    void waitForDarkThenClimb();
    void darknessPollTick();
    void climbCheck();
    void scheduleReversal();
    void reversal();
    void turnOffForIdle();
    void wakeFromIdle();

    // Backend calls whose errors are discarded: the next step runs as if they succeeded.
    void send(float brightness, qint64 fadeSpeed);
    void fadeToDark();
    void sendIdleDimmingSuspended(bool suspended);
    void sendAutoBrightness(bool enabled);

    void setCurrentLevel(int level);
    void setIsActive(bool active);
    void setLastActiveLevel(int level);
    void setIsSuspendedForSleep(bool suspended);
    void setIsIdleOff(bool idleOff);

    static bool isSubMinimum(int level) { return level >= 1 && level <= maxSubMinimumLevel; }
    static bool isStandard(int level) { return level >= firstStandardLevel && level <= maxLevel; }

    platform::Platform m_platform;
    int m_currentLevel = 0;
    bool m_isActive = false;
    QString m_activeBackendName = QStringLiteral("None");
    QString m_subMinimumUnavailableReason;
    CoreBrightnessBackend m_coreBrightnessBackend;
    IOKitPWMBackend m_ioKitBackend;
    FadeDirection m_holdDirection = FadeDirection::down;
    int m_targetPWM = 1;
    int m_lastActiveLevel = 1;
    double m_adaptiveUpDuration = baseUpDuration;
    bool m_isSuspendedForSleep = false;
    bool m_isIdleOff = false;
    std::unique_ptr<IdleOffMonitor> m_idleMonitor;
    // Last, so they are cancelled first on destruction.
    platform::TimerHandle m_transitionTimer;
    platform::TimerHandle m_holdSource;
};

} // namespace vespera
