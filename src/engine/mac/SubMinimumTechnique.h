#pragma once

#include "engine/BacklightTechnique.h"
#include "engine/FadeDirection.h"
#include "platform/TimerHandle.h"

#include <QtGlobal>

namespace vespera {

namespace platform {
class Scheduler;
}

class MacBacklightAccess;

// The Mac's way to light the keyboard: every brightness goes through the system brightness
// framework with a fade speed.
//
// Levels 11 to 26 are plain brightness fractions. Levels 1 to 10 lie below the system's own
// minimum, so they are produced by timing: a fade of the system brightness is started, the
// driver's live PWM high-period is watched, the fade is caught when the reading reaches the
// level's target (level + 2), and the backlight is then held near the target by alternating
// two extremely slow fades, the upward one with a self-adjusting length.
//
// Main thread only. Every timer lives in a TimerHandle member, so destroying the technique
// cancels everything and no callback can outlive it.
class SubMinimumTechnique final : public BacklightTechnique {
    Q_OBJECT

public:
    static constexpr int kMaxSubMinimumLevel = 10;
    static constexpr int kPwmTargetOffset = 2;

    // The brightness toward which every upward sub-minimum fade runs.
    static constexpr float kMacOSMin = 0.022f;
    static constexpr qint64 kTransitionFadeSpeed = 20000;
    static constexpr qint64 kLevelChangeFadeSpeed = 350;
    static constexpr qint64 kHoldFadeSpeed = 500000;
    static constexpr qint64 kPwmOff = 1;
    static constexpr qint64 kIdleFadeOutSpeed = 1000;
    static constexpr qint64 kWakeFadeSpeed = 1000;

    static constexpr double kDelayedStartAfter = 0.4;
    // How far a held level's reading strays from its target as the hold breathes.
    static constexpr int kHoldBreathing = 2;
    static constexpr double kDarknessPollInterval = 0.05;
    static constexpr double kDarknessPollLeeway = 0.005;
    static constexpr double kSlowClimbPollInterval = 0.05;
    static constexpr double kSlowClimbPollLeeway = 0.005;
    static constexpr double kFastClimbPollInterval = 0.025;
    static constexpr double kFastClimbPollLeeway = 0.002;
    static constexpr double kWakeClimbPollInterval = 0.004;
    static constexpr double kWakeClimbPollLeeway = 0.001;
    static constexpr double kReversalLeeway = 0.010;

    static constexpr double kDownPhaseDuration = 3.0;
    static constexpr double kBaseUpDuration = 0.58;
    static constexpr double kMinUpDuration = 0.15;
    static constexpr double kMaxUpDuration = 0.68;
    static constexpr double kUpDurationGainPerUnitBelow = 0.06;
    static constexpr double kUpDurationLossPerUnitAbove = 0.08;
    // The hold's watchdog: this many downward halves in a row ending further from the target
    // than the hold's breathing mean the hold has drifted away (a fade model whose halves do
    // not balance, the brightness keys); the level is then caught again from dark.
    static constexpr int kWatchdogTolerance = kHoldBreathing;
    static constexpr int kWatchdogCycles = 4;

    SubMinimumTechnique(MacBacklightAccess& access, platform::Scheduler& scheduler,
                        QObject* parent = nullptr);
    ~SubMinimumTechnique() override;

    QString name() const override;
    bool isAvailable() const override;
    QString unavailableReason() const override;
    QString limitation(int level) const override;
    void show(int level, int previousLevel) override;
    void goDark(Dark why, int level) override;
    void wake(int level) override;
    void cancel() override { cancelAll(); }
    bool isBusy() const override { return hasTransitionTimer() || hasHoldSource(); }
    void holdOffSystemDimming() override;
    void giveBackSystemDimming() override;
    int nextDistinctLevel(int level, int direction) const override;
    // The system announces nothing here that the program must adopt.
    void refreshFromDevice() override {}
    // The Mac starts at level 0 whatever the keyboard shows.
    int levelFoundAtStart() const override { return 0; }
    QStringList describe() const override;

    // Read-only views of the technique's state.
    int targetPWM() const { return m_targetPWM; }
    double adaptiveUpDuration() const { return m_adaptiveUpDuration; }
    FadeDirection holdDirection() const { return m_holdDirection; }
    bool hasTransitionTimer() const { return m_transitionTimer.isActive(); }
    bool hasHoldSource() const { return m_holdSource.isActive(); }

    static float standardBrightness(int level);

private:
    void cancelAll();
    // Without the fading set every hold reversal would be a jump, a blink between dark and
    // the system minimum: the levels below it are shown as that minimum, steadily.
    bool canMakeSubMinimumLevels() const;
    void showSystemMinimum();
    void enterSubMinimum(int previousLevel, int previousTarget);
    void startPrecisionTransition(int step);
    void startFastLevelTransition(int step, FadeDirection direction);
    void startWakeTransition();
    void startWakeClimb();
    void delayedStart();
    // After dark, the climb that follows: the slow one, or the quick one of a wake.
    enum class Climb { slow, wake };
    void waitForDarkThenClimb(Climb climb = Climb::slow);
    void startClimb(Climb climb);
    void darknessPollTick(Climb climb);
    void climbCheck(Climb climb);
    void scheduleReversal();
    void reversal();

    // Backend calls whose errors are discarded: the next step runs as if they succeeded.
    void send(float brightness, qint64 fadeSpeed);
    void fadeToDark();
    void sendIdleDimmingSuspended(bool suspended);
    void sendAutoBrightness(bool enabled);

    static bool isSubMinimum(int level) { return level >= 1 && level <= kMaxSubMinimumLevel; }
    static bool isStandard(int level) { return level > kMaxSubMinimumLevel; }

    MacBacklightAccess& m_access;
    platform::Scheduler& m_scheduler;
    // True while a level is driven (not while off or let go for sleep): timers that fire
    // after that do nothing.
    bool m_isActive = false;
    // The level being produced.
    int m_currentLevel = 0;
    FadeDirection m_holdDirection = FadeDirection::down;
    int m_targetPWM = 1;
    double m_adaptiveUpDuration = kBaseUpDuration;
    // The last fade sent runs to dark (no climb since): the light is falling, not held.
    bool m_goingDark = false;
    // Downward halves in a row that ended off the target by more than the breathing.
    int m_offTargetHalves = 0;
    // Last, so they are cancelled first on destruction.
    platform::TimerHandle m_transitionTimer;
    platform::TimerHandle m_holdSource;
};

} // namespace vespera
