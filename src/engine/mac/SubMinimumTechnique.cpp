#include "engine/mac/SubMinimumTechnique.h"

#include "engine/BrightnessError.h"
#include "engine/mac/MacBacklightAccess.h"
#include "platform/LogCategories.h"
#include "platform/Scheduler.h"

#include <QVariantMap>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace vespera {

namespace {

constexpr int kMaxLevel = 26;
const QString kNotAvailable = QStringLiteral("N/A");

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A registry value in its plain textual form: numbers in decimal, data as hex bytes.
QString describeValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return yesNo(value.toBool());
    case QMetaType::QByteArray:
        return QLatin1Char('<') + QString::fromLatin1(value.toByteArray().toHex()) +
               QLatin1Char('>');
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant& item : value.toList())
            items.append(describeValue(item));
        return QLatin1Char('(') + items.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    case QMetaType::QVariantMap: {
        QStringList items;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            items.append(it.key() + QStringLiteral(" = ") + describeValue(it.value()));
        return QLatin1Char('{') + items.join(QStringLiteral("; ")) + QLatin1Char('}');
    }
    default:
        return value.toString();
    }
}

QString tableValue(const std::optional<QVariantMap>& table, const QString& key)
{
    if (!table || !table->contains(key))
        return kNotAvailable;
    return describeValue(table->value(key));
}

QString keyboardID(const std::optional<QVariantMap>& table)
{
    static const QString primary = QStringLiteral("keyboard-id");
    static const QString fallback = QStringLiteral("DeviceID");
    if (table && !table->contains(primary) && table->contains(fallback))
        return tableValue(table, fallback);
    return tableValue(table, primary);
}

} // namespace

SubMinimumTechnique::SubMinimumTechnique(MacBacklightAccess& access, platform::Scheduler& scheduler,
                                         QObject* parent)
    : BacklightTechnique(parent)
    , m_access(access)
    , m_scheduler(scheduler)
{}

SubMinimumTechnique::~SubMinimumTechnique()
{
    cancelAll();
}

float SubMinimumTechnique::standardBrightness(int level)
{
    return static_cast<float>(level - kMaxSubMinimumLevel) / 16.0f;
}

QString SubMinimumTechnique::name() const
{
    return isAvailable() ? m_access.coreBrightness().name() : QStringLiteral("None");
}

bool SubMinimumTechnique::isAvailable() const
{
    return m_access.coreBrightness().isAvailable();
}

QString SubMinimumTechnique::unavailableReason() const
{
    return isAvailable() ? QString()
                         : QStringLiteral("The system's keyboard brightness service is missing.");
}

QString SubMinimumTechnique::limitation(int level) const
{
    if (isSubMinimum(level) && isAvailable() && !canMakeSubMinimumLevels())
        return QStringLiteral("No fades here: at the macOS minimum");
    return {};
}

bool SubMinimumTechnique::canMakeSubMinimumLevels() const
{
    return m_access.coreBrightness().canFade();
}

int SubMinimumTechnique::nextDistinctLevel(int level, int direction) const
{
    return std::clamp(level + (direction < 0 ? -1 : 1), 0, kMaxLevel);
}

QStringList SubMinimumTechnique::describe() const
{
    bool driverAvailable = false;
    std::optional<QVariantMap> driverProperties;
    {
        // Looked up afresh for this report; the scope releases the entry again.
        IOKitPWMBackend driver(m_access.apis().registry);
        driverAvailable = driver.isAvailable();
        driverProperties = driver.dumpProperties();
    }
    return {
        QStringLiteral("CoreBrightness available: ") + yesNo(isAvailable()),
        QStringLiteral("IOKit kbd-backlight available: ") + yesNo(driverAvailable),
        QStringLiteral("IOKit high-period: ") +
            tableValue(driverProperties, QStringLiteral("high-period")),
        QStringLiteral("IOKit low-period: ") +
            tableValue(driverProperties, QStringLiteral("low-period")),
        QStringLiteral("IOKit enabled: ") + tableValue(driverProperties, QStringLiteral("enabled")),
        QStringLiteral("Keyboard ID: ") + keyboardID(driverProperties),
    };
}

// --- what the controller asks for ---

void SubMinimumTechnique::show(int level, int previousLevel)
{
    const int previousTarget = m_targetPWM;
    m_isActive = true;
    m_currentLevel = level;
    if (isStandard(level)) {
        send(standardBrightness(level), kLevelChangeFadeSpeed);
        return;
    }
    m_targetPWM = level + kPwmTargetOffset;
    if (!canMakeSubMinimumLevels()) {
        showSystemMinimum();
        return;
    }
    enterSubMinimum(previousLevel, previousTarget);
}

void SubMinimumTechnique::goDark(Dark why, int level)
{
    if (why == Dark::idle && isStandard(level)) {
        send(0, kIdleFadeOutSpeed);
        return;
    }
    if (why != Dark::idle)
        m_isActive = false;
    fadeToDark();
}

void SubMinimumTechnique::wake(int level)
{
    m_isActive = true;
    m_currentLevel = level;
    if (isStandard(level))
        send(standardBrightness(level), kLevelChangeFadeSpeed);
    else if (!canMakeSubMinimumLevels())
        showSystemMinimum();
    else
        startWakeTransition();
}

void SubMinimumTechnique::holdOffSystemDimming()
{
    sendIdleDimmingSuspended(true);
    sendAutoBrightness(false);
}

void SubMinimumTechnique::giveBackSystemDimming()
{
    // The system's automatic keyboard brightness is not turned on again.
    sendIdleDimmingSuspended(false);
}

// --- the sub-minimum technique ---

void SubMinimumTechnique::cancelAll()
{
    m_transitionTimer.cancel();
    m_holdSource.cancel();
}

void SubMinimumTechnique::showSystemMinimum()
{
    // The unfaded set jumps there at once; no timer runs.
    send(kMacOSMin, kLevelChangeFadeSpeed);
}

void SubMinimumTechnique::enterSubMinimum(int previousLevel, int previousTarget)
{
    if (isSubMinimum(previousLevel) && previousTarget >= 2) {
        // The fast climb starts from a held level. Interrupted mid-way into a level (still
        // fading to dark), the backlight may already be above the new target, and a climb
        // would be caught there at once: go through darkness instead.
        const auto reading = m_access.pwm().readHighPeriod();
        const bool wellAbove = reading && *reading > m_targetPWM + kHoldBreathing;
        // Still falling above the target (applied again soon after a sleep, or while it
        // waits for dark), the light would be caught on its way down, not on a rise.
        const bool fallingFromAbove = m_goingDark && reading && *reading > m_targetPWM;
        if (m_targetPWM >= previousTarget && !wellAbove && !fallingFromAbove) {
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
    m_transitionTimer = m_scheduler.singleShot(kDelayedStartAfter, 0, [this] { delayedStart(); });
}

void SubMinimumTechnique::delayedStart()
{
    if (!m_isActive)
        return;
    // Right after the backlight was turned off from a bright level the fade to dark may still
    // run: a climb started now would be "caught" at once above its target and held there.
    const auto reading = m_access.pwm().readHighPeriod();
    if (reading && *reading > m_currentLevel + kPwmTargetOffset) {
        waitForDarkThenClimb();
        return;
    }
    startPrecisionTransition(m_currentLevel);
}

void SubMinimumTechnique::waitForDarkThenClimb(Climb climb)
{
    m_holdSource =
        m_scheduler.schedule({kDarknessPollInterval, kDarknessPollInterval, kDarknessPollLeeway},
                             [this, climb] { darknessPollTick(climb); });
}

void SubMinimumTechnique::darknessPollTick(Climb climb)
{
    if (!m_isActive)
        return;
    const auto reading = m_access.pwm().readHighPeriod();
    // Without a reading nothing can tell when it is dark: climb now, on the path that ends at
    // the system minimum. Should readings come back above the target, the climb goes dark
    // again first.
    if (!reading || *reading <= kPwmOff) {
        m_holdSource.cancel();
        startClimb(climb);
    }
}

void SubMinimumTechnique::startClimb(Climb climb)
{
    if (climb == Climb::wake)
        startWakeClimb();
    else
        startPrecisionTransition(m_currentLevel);
}

void SubMinimumTechnique::startPrecisionTransition(int step)
{
    if (!m_isActive)
        return;
    m_targetPWM = step + kPwmTargetOffset;
    m_goingDark = false;
    send(kMacOSMin, kTransitionFadeSpeed);
    m_holdSource =
        m_scheduler.schedule({kSlowClimbPollInterval, kSlowClimbPollInterval, kSlowClimbPollLeeway},
                             [this] { climbCheck(Climb::slow); });
}

void SubMinimumTechnique::startFastLevelTransition(int step, FadeDirection)
{
    // Only upward moves are made this way; a dimmer level goes through darkness instead.
    if (!m_isActive)
        return;
    m_targetPWM = step + kPwmTargetOffset;
    m_goingDark = false;
    send(kMacOSMin, kLevelChangeFadeSpeed);
    m_holdSource =
        m_scheduler.schedule({kFastClimbPollInterval, kFastClimbPollInterval, kFastClimbPollLeeway},
                             [this] { climbCheck(Climb::slow); });
}

void SubMinimumTechnique::startWakeTransition()
{
    m_targetPWM = m_currentLevel + kPwmTargetOffset;
    // Still above the target (dark for a short timeout, the fade out from a brighter level
    // not yet done): a climb would be caught at once up there. Dark first, then the climb.
    const auto reading = m_access.pwm().readHighPeriod();
    if (reading && *reading > m_targetPWM) {
        fadeToDark();
        waitForDarkThenClimb(Climb::wake);
        return;
    }
    startWakeClimb();
}

void SubMinimumTechnique::startWakeClimb()
{
    if (!m_isActive)
        return;
    m_goingDark = false;
    send(kMacOSMin, kWakeFadeSpeed);
    m_holdSource = m_scheduler.schedule({0, kWakeClimbPollInterval, kWakeClimbPollLeeway},
                                        [this] { climbCheck(Climb::wake); });
}

void SubMinimumTechnique::climbCheck(Climb climb)
{
    if (!m_isActive)
        return;
    const auto reading = m_access.pwm().readHighPeriod();
    if (!reading)
        return;
    if (*reading < m_targetPWM)
        return;
    if (*reading > m_targetPWM + kHoldBreathing) {
        // Well above the target: the light did not rise to it at the climb's pace (the
        // brightness keys, a fade not yet done, readings back after a gap, a reading that was
        // still the old one). Every catch is a rise from below, so through dark again.
        m_holdSource.cancel();
        fadeToDark();
        waitForDarkThenClimb(climb);
        return;
    }
    // Caught: replace the climb by an extremely slow fall that holds the level.
    m_holdSource.cancel();
    m_adaptiveUpDuration = kBaseUpDuration;
    m_offTargetHalves = 0;
    send(0, kHoldFadeSpeed);
    m_holdDirection = FadeDirection::down;
    scheduleReversal();
}

void SubMinimumTechnique::scheduleReversal()
{
    if (!m_isActive)
        return;
    const double delay =
        m_holdDirection == FadeDirection::down ? kDownPhaseDuration : m_adaptiveUpDuration;
    m_holdSource = m_scheduler.singleShot(delay, kReversalLeeway, [this] { reversal(); });
}

void SubMinimumTechnique::reversal()
{
    if (!m_isActive)
        return;
    if (m_holdDirection == FadeDirection::down) {
        // The one reading of the cycle tunes the next upward half.
        if (const auto reading = m_access.pwm().readHighPeriod()) {
            const qint64 d = *reading - m_targetPWM;
            if (d < 0)
                m_adaptiveUpDuration = std::min(m_adaptiveUpDuration + kUpDurationGainPerUnitBelow *
                                                                           static_cast<double>(-d),
                                                kMaxUpDuration);
            else if (d > 0)
                m_adaptiveUpDuration = std::max(m_adaptiveUpDuration - kUpDurationLossPerUnitAbove *
                                                                           static_cast<double>(d),
                                                kMinUpDuration);
            m_offTargetHalves = std::llabs(d) > kWatchdogTolerance ? m_offTargetHalves + 1 : 0;
            if (m_offTargetHalves >= kWatchdogCycles) {
                qCInfo(lcHold,
                       "Level %d drifted off its target %d (high-period %lld for %d cycles), "
                       "caught again from dark",
                       m_currentLevel, m_targetPWM, static_cast<long long>(*reading),
                       m_offTargetHalves);
                m_offTargetHalves = 0;
                fadeToDark();
                waitForDarkThenClimb();
                return;
            }
        }
        send(kMacOSMin, kHoldFadeSpeed);
        m_holdDirection = FadeDirection::up;
    } else {
        send(0, kHoldFadeSpeed);
        m_holdDirection = FadeDirection::down;
    }
    scheduleReversal();
}

// --- backend calls ---

void SubMinimumTechnique::send(float brightness, qint64 fadeSpeed)
{
    try {
        m_access.coreBrightness().setBrightness(brightness, fadeSpeed);
    } catch (const BrightnessError&) {
    }
}

void SubMinimumTechnique::fadeToDark()
{
    m_goingDark = true;
    send(kMacOSMin, kLevelChangeFadeSpeed);
    send(0, kLevelChangeFadeSpeed);
}

void SubMinimumTechnique::sendIdleDimmingSuspended(bool suspended)
{
    try {
        m_access.coreBrightness().setIdleDimmingSuspended(suspended);
    } catch (const BrightnessError&) {
    }
}

void SubMinimumTechnique::sendAutoBrightness(bool enabled)
{
    try {
        m_access.coreBrightness().setAutoBrightness(enabled);
    } catch (const BrightnessError&) {
    }
}

} // namespace vespera
