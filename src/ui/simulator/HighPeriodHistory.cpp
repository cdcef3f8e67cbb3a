/*
 * Keeps a running record of the simulated backlight: timed samples of the high-period beside the
 * controller's target, plus a mark for each brightness command. Messages from the Mac and state
 * signals from the controller are posted through the scheduler and end in poke(), which samples at
 * once and, while watched, starts a repeating timer. Each tick samples again and stops the timer
 * once things settle. The last command and the time of the last change are shared by all these
 * paths, so both must be current before a sample is taken or a tick decides to stop.
 */
#include "HighPeriodHistory.h"

#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/SubMinimumTechnique.h"
#include "platform/sim/SimulatedMac.h"

#include <cmath>

namespace vespera {

namespace {

const QString kFadingCommand = QStringLiteral("setBrightness:fadeSpeed:commit:forKeyboard:");
const QString kPlainCommand = QStringLiteral("setBrightness:forKeyboard:");

// Time is left out on purpose: with it, two samples would hardly ever match and sampling would not
// settle.
bool sameReading(const HighPeriodHistory::Sample& a, const HighPeriodHistory::Sample& b)
{
    return a.highPeriod == b.highPeriod && a.target == b.target && a.phase == b.phase;
}

std::optional<HighPeriodHistory::CommandMark> markOf(const sim::SentMessage& message)
{
    if (message.selector == kFadingCommand && message.arguments.size() >= 2)
        return HighPeriodHistory::CommandMark{message.time, message.arguments[0].toFloat(),
                                              message.arguments[1].toLongLong()};
    if (message.selector == kPlainCommand && !message.arguments.isEmpty())
        return HighPeriodHistory::CommandMark{message.time, message.arguments[0].toFloat(), 0};
    return std::nullopt;
}

} // namespace

HighPeriodHistory::HighPeriodHistory(sim::SimulatedMac& mac,
                                     KeyboardBrightnessController& controller, QObject* parent)
    : QObject(parent)
    , m_mac(mac)
    , m_controller(controller)
{
    // Must come before the first sample: currentPhase() reads the last command, so a hold already
    // running is recognised from the start.
    const std::vector<sim::SentMessage> earlier = mac.brightnessCommands();
    if (!earlier.empty())
        m_lastCommand = markOf(earlier.back());
    // Messages and property changes come from inside a controller operation; the sample
    // waits until the operation is over, so it sees the state the operation leaves behind.
    m_observer = mac.addMessageObserver([this](const sim::SentMessage& message) {
        // The message is captured by value because the posted call runs after the observer has
        // returned.
        m_mac.scheduler().post(this, [this, message] { noteCommand(message); });
    });
    for (auto signal : {&KeyboardBrightnessController::currentLevelChanged,
                        &KeyboardBrightnessController::isActiveChanged,
                        &KeyboardBrightnessController::isIdleOffChanged,
                        &KeyboardBrightnessController::isSuspendedForSleepChanged})
        connect(&controller, signal, this,
                [this] { m_mac.scheduler().post(this, [this] { poke(); }); });

    takeSample();
    m_lastChange = now();
    // A fade already under way may announce itself by no further message, so the timer is started
    // here.
    if (m_mac.isFading())
        poke();
}

HighPeriodHistory::~HighPeriodHistory()
{
    m_mac.removeMessageObserver(m_observer);
}

double HighPeriodHistory::now() const
{
    return m_mac.now();
}

int HighPeriodHistory::targetFor(const KeyboardBrightnessController& controller)
{
    if (!controller.isActive() || controller.isIdleOff() || controller.isSuspendedForSleep())
        return 0;
    const int level = controller.currentLevel();
    if (level <= KeyboardBrightnessController::kMaxSubMinimumLevel) {
        // The simulated Mac is always lit by the sub-minimum technique.
        const auto* technique = qobject_cast<const SubMinimumTechnique*>(&controller.technique());
        return technique ? technique->targetPWM() : 0;
    }
    const double share =
        static_cast<double>(KeyboardBrightnessController::standardBrightness(level));
    return static_cast<int>(std::lround(share * sim::SimulatedMac::kTotalPeriod));
}

HighPeriodHistory::HoldPhase HighPeriodHistory::currentPhase() const
{
    // The controller's reversal timer shares its slot with the climb polls; what tells a
    // hold from a climb is that the last command was one of the hold's slow fades.
    const auto* technique = qobject_cast<const SubMinimumTechnique*>(&m_controller.technique());
    const bool holding = technique && m_controller.isActive() && technique->hasHoldSource() &&
                         m_lastCommand &&
                         m_lastCommand->fadeSpeed == SubMinimumTechnique::kHoldFadeSpeed;
    if (!holding)
        return HoldPhase::none;
    return technique->holdDirection() == FadeDirection::up ? HoldPhase::up : HoldPhase::down;
}

void HighPeriodHistory::takeSample()
{
    const Sample sample{now(), m_mac.highPeriod(), targetFor(m_controller), currentPhase()};
    // Compared before storing, since afterwards back() would be this very sample. A change of
    // target or phase counts as much as one of the reading.
    if (!m_samples.empty() && !sameReading(sample, m_samples.back()))
        m_lastChange = sample.time;
    // Several wake-ups at one instant keep one sample, of the latest state.
    if (!m_samples.empty() && sample.time <= m_samples.back().time)
        m_samples.back() = sample;
    else
        m_samples.push(sample);
    emit sampled();
}

void HighPeriodHistory::setWatched(bool watched)
{
    if (watched == m_watched)
        return;
    m_watched = watched;
    if (watched)
        poke();
    else
        stopSampling();
}

void HighPeriodHistory::poke()
{
    // Restarts the settle time even when the reading is unchanged. With the last change at 10.0
    // and a poke at 20.0, the first tick near 20.12 would otherwise see over 10 seconds of rest
    // and stop at once; now, without a fade or change, sampling runs until about 20.6.
    m_lastChange = now();
    takeSample();
    if (m_timer.isActive() || !m_watched)
        return;
    m_timer = m_mac.scheduler().repeating(kSampleInterval, kSampleInterval, kSampleLeeway,
                                          [this] { tick(); });
    emit isSamplingChanged();
}

void HighPeriodHistory::tick()
{
    takeSample();
    if (!m_mac.isFading() && now() - m_lastChange >= kSettleTime)
        stopSampling();
}

void HighPeriodHistory::stopSampling()
{
    // Keeps isSamplingChanged to real transitions when sampling already rests.
    if (!m_timer.isActive())
        return;
    m_timer.cancel();
    emit isSamplingChanged();
}

void HighPeriodHistory::noteCommand(const sim::SentMessage& message)
{
    const auto mark = markOf(message);
    if (!mark)
        return;
    // Set before poke(), whose sample derives its phase from this command.
    m_lastCommand = mark;
    m_marks.push(*mark);
    poke();
}

} // namespace vespera
