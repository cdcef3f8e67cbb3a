// Timer firings per second of the whole engine in each steady state, over an hour of simulated
// time, beside the rate the design implies.

#include "BenchTable.h"
#include "engine/IdleOffMonitor.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/MacMachineParts.h"
#include "engine/mac/SubMinimumTechnique.h"
#include "platform/DefaultsKeys.h"
#include "platform/sim/SimulatedMac.h"

#include <QString>
#include <functional>
#include <ostream>
#include <string>

namespace vespera::bench {

namespace {

using Controller = KeyboardBrightnessController;
using Enter = std::function<void(sim::SimulatedMac&, Controller&)>;

constexpr double kWarmUpSeconds = 120;
constexpr double kMeasuredSeconds = 3600;
// A timeout of 0 never turns the keys off, so the lit states stay lit without input.
constexpr double kNeverIdle = 0;
constexpr double kIdleAfter = 30;

constexpr double kCheckRate = 1.0 / IdleOffMonitor::kMaxCheckInterval;
constexpr double kDarkPollRate = 1.0 / IdleOffMonitor::kDarkPollInterval;
// A hold cycle is one downward and one upward half, each ended by a reversal.
constexpr double kHoldLow =
    2.0 / (SubMinimumTechnique::kDownPhaseDuration + SubMinimumTechnique::kMaxUpDuration);
constexpr double kHoldHigh =
    2.0 / (SubMinimumTechnique::kDownPhaseDuration + SubMinimumTechnique::kMinUpDuration);

struct State {
    const char* name;
    double idleTimeout;
    Enter enter;
    double impliedLow;
    double impliedHigh;
    const char* basis;
};

// One simulated Mac brought into a state and left alone for an hour.
double firingsPerSecond(const State& state)
{
    sim::SimulatedMac mac;
    mac.defaults().set(keys::kIdleOffTimeout, state.idleTimeout);
    MacMachineParts parts(mac.macApis(), mac.scheduler(), mac.scheduler(), mac.userDefaults());
    Controller controller(parts.platform(), parts.technique());
    state.enter(mac, controller);
    mac.advance(kWarmUpSeconds);
    const auto before = mac.scheduler().firedCount();
    mac.advance(kMeasuredSeconds);
    return static_cast<double>(mac.scheduler().firedCount() - before) / kMeasuredSeconds;
}

Enter atLevel(int level)
{
    return [level](sim::SimulatedMac&, Controller& c) { c.setLevel(level); };
}

void printTable(std::ostream& out)
{
    const State states[] = {
        {"off", kNeverIdle, [](sim::SimulatedMac&, Controller&) {}, 0, 0, "no timer"},
        {"standard level lit (20)", kNeverIdle, atLevel(20), 0, kCheckRate,
         "at most one check a minute"},
        {"sub-minimum level held (5)", kNeverIdle, atLevel(5), kHoldLow + kCheckRate,
         kHoldHigh + kCheckRate, "2 reversals per 3.0 s + 0.15..0.68 s, and the check"},
        {"dark for inactivity (from 20)", kIdleAfter, atLevel(20), kDarkPollRate, kDarkPollRate,
         "50 ms input poll"},
        {"dark for inactivity (from 5)", kIdleAfter, atLevel(5), kDarkPollRate, kDarkPollRate,
         "50 ms input poll"},
        {"suspended for sleep (from 5)", kNeverIdle,
         [](sim::SimulatedMac& mac, Controller& c) {
             c.setLevel(5);
             mac.advance(10);
             c.suspendForSleep();
         },
         0, 0, "no timer"},
    };

    out << "Timer firings per second over " << kMeasuredSeconds << " simulated seconds, after "
        << kWarmUpSeconds << " s to settle; no input.\n"
        << QString::asprintf("%-31s %11s %17s  %s\n", "state", "measured/s", "design/s", "basis")
               .toStdString();
    for (const State& s : states) {
        const double measured = firingsPerSecond(s);
        const QString implied = s.impliedLow == s.impliedHigh
                                    ? QString::asprintf("%.4f", s.impliedLow)
                                    : QString::asprintf("%.4f..%.4f", s.impliedLow, s.impliedHigh);
        // One firing more or less at the ends of the hour is not a difference of rate.
        const double slack = 1.0 / kMeasuredSeconds;
        const bool within = measured >= s.impliedLow - slack && measured <= s.impliedHigh + slack;
        out << QString::asprintf("%-31s %11.4f %17s  %s%s\n", s.name, measured, qPrintable(implied),
                                 s.basis, within ? "" : "  << outside")
                   .toStdString();
    }
}

const BenchTable::Registration kRegistration{30, "Energy: timer firings in the steady states",
                                             printTable};

} // namespace

} // namespace vespera::bench
