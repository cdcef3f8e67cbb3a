// Catch and hold accuracy of the sub-minimum levels, for each fade model of the simulated Mac.

#include "BenchTable.h"
#include "HoldMeasurement.h"

#include <QString>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace vespera::bench {

namespace {

// With one sample per 8 ms refresh, an hour gives about 450,000 samples for each level.
constexpr double kHoldSeconds = 3600;
// What the default model must show.
constexpr qint64 kGoalCatchError = 1;
constexpr int kGoalMaxError = 2;
// Errors are whole steps, so a hold that is off by 1 in 60% of its samples and exact in the rest
// just meets this.
constexpr double kGoalMeanError = 0.6;

struct Model {
    sim::FadeModel model;
    const char* name;
};

// Printed in this order. The identity of the model also decides which goals are judged below: the
// catch and error goals for the logarithmic one, the watchdog goal for all but the fixed duration.
const Model kModels[] = {
    {sim::FadeModel::Logarithmic, "default (logarithmic)"},
    {sim::FadeModel::FixedDuration, "fixed duration"},
    {sim::FadeModel::JitteryLogarithmic, "logarithmic, reading jitters by 1"},
};

void printTable(std::ostream& out)
{
    out << "Each level entered from off; hold measured over " << kHoldSeconds
        << " simulated seconds after the catch, sampled at every 8 ms driver refresh.\n"
        << "Errors are |high-period - target| as the registry reads it; light|e| is the mean\n"
           "error of the light itself (round(960 x brightness)), free of reading noise.\n"
        << "Timer firings include the idle-off monitor's once-a-minute check. Watchdog: how\n"
           "often the hold drifted off its target for several cycles and was caught again from\n"
           "dark.\n";
    for (const Model& m : kModels) {
        out << "\nModel: " << m.name << "\n";
        out << QString::asprintf("%5s %6s %9s %9s %8s %7s %8s %8s %13s %9s %10s %8s\n", "level",
                                 "target", "catch(s)", "catch err", "mean|e|", "max|e|", "in +-1",
                                 "light|e|", "up half (s)", "timers/s", "commands/s", "watchdog")
                   .toStdString();
        // Both start afresh for each model, so one model's bad level cannot spoil the verdict on
        // the next.
        bool goalMet = true;
        int firings = 0;
        for (int level = 1; level <= 10; ++level) {
            const HoldFigures f = measureHold(m.model, level, kHoldSeconds);
            // An uncaught level has no hold to report: its error fields are still 0 and would pass
            // as perfect. It gets a short row and fails the goal instead.
            if (!f.caught) {
                out << QString::asprintf("%5d %6d %9s\n", f.level, f.target, "never").toStdString();
                goalMet = false;
                continue;
            }
            // The catch error keeps its sign, so a reading of 13 against a target of 12 prints +1
            // and a reading of 11 prints -1. The share is a fraction and is scaled to percent
            // here.
            out << QString::asprintf("%5d %6d %9.3f %+9lld %8.3f %7d %7.1f%% %8.3f %6.2f-%-6.2f "
                                     "%9.2f %10.2f %8d\n",
                                     f.level, f.target, f.catchSeconds,
                                     static_cast<long long>(f.catchError), f.meanError, f.maxError,
                                     100.0 * f.withinOneShare, f.meanLightError, f.upDurationMin,
                                     f.upDurationMax, f.timerFiringsPerSecond, f.commandsPerSecond,
                                     f.watchdogFirings)
                       .toStdString();
            firings += f.watchdogFirings;
            // Once false this stays false, so one failing level decides the model. Only the catch
            // error needs the absolute value; the other two are built from absolute errors.
            goalMet = goalMet && std::llabs(f.catchError) <= kGoalCatchError &&
                      f.maxError <= kGoalMaxError && f.meanError <= kGoalMeanError;
        }
        out << "Watchdog firings over all levels: " << firings;
        // An uncaught level adds nothing to the sum, so this verdict covers the levels that were
        // actually held.
        if (m.model != sim::FadeModel::FixedDuration)
            out << " (goal: none, " << (firings == 0 ? "met" : "NOT met") << ")";
        out << "\n";
        if (m.model == sim::FadeModel::Logarithmic)
            out << "Goal (catch within " << kGoalCatchError << ", max error <= " << kGoalMaxError
                << ", mean <= " << kGoalMeanError
                << " at every level): " << (goalMet ? "met" : "NOT met") << "\n";
    }
}

// The lowest order among the tables, which puts accuracy ahead of the energy figures at 30, 31 and
// 40.
const BenchTable::Registration kRegistration{10, "Sub-minimum catch and hold", printTable};

} // namespace

} // namespace vespera::bench
