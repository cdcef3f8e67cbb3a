/*
 * Runs the real controller and technique on a fresh simulated Mac and measures one level in two
 * phases. The first advances virtual time until the catching command appears among the sent
 * messages; without it the function returns early with no hold figures. The second samples the
 * hold once per driver refresh and turns the sums into means and rates. Watchdog events are
 * counted from log lines through a process-wide message handler, so two measurements must not
 * overlap.
 */
#include "HoldMeasurement.h"

#include "RecordingRegistry.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/MacMachineParts.h"
#include "engine/mac/SubMinimumTechnique.h"
#include "platform/DefaultsKeys.h"
#include "platform/sim/SimulatedMac.h"

#include <QLoggingCategory>
#include <QMessageLogContext>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vespera::bench {

namespace {

// Also the longest a catch can go unnoticed. The catch time itself comes from the message's own
// timestamp, so this step does not round it.
constexpr double kCatchSearchStep = 0.001;
constexpr double kCatchSearchLimit = 120.0; // slow fade models take tens of seconds
const QString kFadingSet = QStringLiteral("setBrightness:fadeSpeed:commit:forKeyboard:");
const QString kPlainSet = QStringLiteral("setBrightness:forKeyboard:");

// The catch is the command that fades towards 0 at the hold's own fade speed. Both arguments are
// tested, because a fade to 0 at another speed is an ordinary switch-off.
bool isCatch(const sim::SentMessage& m)
{
    return m.selector == kFadingSet && m.arguments.value(0).toFloat() == 0.0f &&
           m.arguments.value(1).toLongLong() == SubMinimumTechnique::kHoldFadeSpeed;
}

// Starting at an index leaves out the messages of the climb, so the rate describes the hold alone.
std::size_t countCommands(const std::vector<sim::SentMessage>& messages, std::size_t from)
{
    std::size_t n = 0;
    for (std::size_t i = from; i < messages.size(); ++i)
        if (messages[i].selector == kFadingSet || messages[i].selector == kPlainSet)
            ++n;
    return n;
}

// Counts the hold watchdog's log lines while it lives; the rest of the log stays silent.
class WatchdogLines {
public:
    // The counter is static because a Qt message handler is a plain function with no object
    // attached, hence the reset here. Later filter rules override earlier ones, so the Hold
    // category stays on while its siblings are off.
    WatchdogLines()
    {
        s_count = 0;
        QLoggingCategory::setFilterRules(QStringLiteral("com.vesp.*=false\ncom.vesp.Hold=true"));
        m_previous = qInstallMessageHandler(&WatchdogLines::handle);
    }
    // The previous handler comes back, while the filter rules are left with all com.vesp
    // categories off.
    ~WatchdogLines()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QStringLiteral("com.vesp.*=false"));
    }
    WatchdogLines(const WatchdogLines&) = delete;
    WatchdogLines& operator=(const WatchdogLines&) = delete;
    int count() const { return s_count; }

private:
    // Nothing is passed on to the previous handler, so messages of other categories are swallowed
    // too while this object lives.
    static void handle(QtMsgType, const QMessageLogContext& context, const QString&)
    {
        if (context.category && std::strcmp(context.category, "com.vesp.Hold") == 0)
            ++s_count;
    }
    static inline int s_count = 0;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// holdSeconds must cover at least one driver refresh, since the means divide by the number of
// samples.
HoldFigures measureHold(sim::FadeModel model, int level, double holdSeconds)
{
    sim::SimulatedMac mac;
    mac.setFadeModel(model);
    // Inactivity must not turn the backlight off during the measurement.
    mac.defaults().set(keys::kIdleOffTimeout, 0.0);
    const platform::MacApis p = mac.macApis();
    // Wrapped around the simulated registry before the parts are built, so the engine's readings
    // pass through it and the one behind the catch can be looked up afterwards.
    RecordingRegistry registry(p.registry, mac.scheduler());
    MacMachineParts parts({p.loader, registry, p.display, p.input, p.workspaceCenter},
                          mac.scheduler(), mac.scheduler(), mac.userDefaults());
    KeyboardBrightnessController controller(parts.platform(), parts.technique());
    const SubMinimumTechnique& technique = parts.technique();

    HoldFigures f;
    f.level = level;
    f.target = level + SubMinimumTechnique::kPwmTargetOffset;

    const double start = mac.now();
    controller.setLevel(level);
    // Kept across the steps, so each message is examined once however long the climb takes.
    std::size_t scanned = 0;
    while (!f.caught && mac.now() - start < kCatchSearchLimit) {
        mac.advance(kCatchSearchStep);
        const auto& messages = mac.messages();
        for (; scanned < messages.size(); ++scanned) {
            if (isCatch(messages[scanned])) {
                f.caught = true;
                f.catchSeconds = messages[scanned].time - start;
                // A reading of 13 for a target of 12 gives 1. With no recorded reading the error
                // becomes minus the target.
                f.catchError = registry.readingAt(messages[scanned].time).value_or(0) - f.target;
                break;
            }
        }
    }
    if (!f.caught)
        return f;

    // Created only after the catch, so lines logged during the climb are not counted.
    const WatchdogLines watchdog;
    const double holdStart = mac.now();
    const std::uint64_t firedAtStart = mac.scheduler().firedCount();
    const std::size_t messagesAtStart = mac.messages().size();
    const double step = sim::SimulatedMac::kDriverRefreshInterval;
    // The cast drops a partial last step, which is why the rates below divide by the time that
    // really passed and not by holdSeconds.
    const auto samples = static_cast<long>(holdSeconds / step);
    double errorSum = 0;
    double lightErrorSum = 0;
    long withinOne = 0;
    // Seeded with the current value: a minimum left at its default of 0 could never rise to the
    // real one.
    f.upDurationMin = f.upDurationMax = technique.adaptiveUpDuration();
    for (long i = 0; i < samples; ++i) {
        mac.advance(step);
        const int error = std::abs(mac.highPeriod() - f.target);
        errorSum += error;
        // Brightness expressed in high-period units, so it compares directly with the target: 960
        // x 0.0125 is 12.
        const long light =
            std::lround(sim::SimulatedMac::kTotalPeriod * static_cast<double>(mac.brightness()));
        lightErrorSum += static_cast<double>(std::labs(light - f.target));
        f.maxError = std::max(f.maxError, error);
        if (error <= 1)
            ++withinOne;
        f.upDurationMin = std::min(f.upDurationMin, technique.adaptiveUpDuration());
        f.upDurationMax = std::max(f.upDurationMax, technique.adaptiveUpDuration());
    }
    const double elapsed = mac.now() - holdStart;
    f.meanError = errorSum / static_cast<double>(samples);
    f.meanLightError = lightErrorSum / static_cast<double>(samples);
    f.withinOneShare = static_cast<double>(withinOne) / static_cast<double>(samples);
    f.timerFiringsPerSecond =
        static_cast<double>(mac.scheduler().firedCount() - firedAtStart) / elapsed;
    f.commandsPerSecond =
        static_cast<double>(countCommands(mac.messages(), messagesAtStart)) / elapsed;
    f.watchdogFirings = watchdog.count();
    return f;
}

} // namespace vespera::bench
