// The Linux machine's engine on the virtual clock: timer firings per second in each steady
// state, and what each fade costs in writes, through RawLevelTechnique over an LED that
// counts what it is sent.

#include "BenchTable.h"
#include "engine/DefaultsKeys.h"
#include "engine/FakeMachine.h" // the test machine: an LED that records every write
#include "engine/KeyboardBrightnessController.h"
#include "engine/RawLevelTechnique.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/sim/VirtualScheduler.h"

#include <QString>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>

namespace vespera::bench {

namespace {

using Controller = KeyboardBrightnessController;

constexpr double warmUpSeconds = 120;
constexpr double measuredSeconds = 3600;
// A timeout of 0 keeps inactivity from turning the keys off.
constexpr double neverIdle = 0;
constexpr double idleAfter = 30;

// One Linux machine on a virtual clock: an LED of the given range, input whose age the
// bench sets, no power events.
struct Machine {
    // The members are complete before this body runs, so the controller already exists when the
    // timeout is written. It must be set before a level is, or the state would start under the
    // wrong timeout.
    explicit Machine(int maxRaw, double idleTimeout, bool pushesResume)
        : led(maxRaw)
    {
        defaults.set(keys::idleOffTimeout, idleTimeout);
        input.pushesResume = pushesResume;
    }

    // Declaration order matters: the technique is built from the LED and the clock, and the
    // controller from nearly everything above it. Destruction runs in reverse, so the controller
    // goes before the things it was given.
    sim::VirtualScheduler scheduler;
    platform::InMemoryUserDefaults defaults;
    FakeKeyboardBacklight led;
    FakeIdleInput input;
    FakePowerEvents power;
    RawLevelTechnique technique{led, scheduler};
    Controller controller{{scheduler, scheduler, defaults, power, input}, technique};
};

// One row of the first table. enter runs once, before the warm-up, and the machine is then left
// alone.
struct Steady {
    const char* name;
    double idleTimeout;
    bool pushesResume;
    std::function<void(Machine&)> enter;
};

// Each state gets its own machine, so no timer or level carries over. The counters are read after
// the warm-up and again an hour later, and the differences are divided by the seconds: 60 firings
// print as 0.0167.
void printSteadyStates(std::ostream& out)
{
    const Steady states[] = {
        {"off", neverIdle, true, [](Machine&) {}},
        {"standard level lit (20)", neverIdle, true, [](Machine& m) { m.controller.setLevel(20); }},
        {"sub-minimum level lit (5)", neverIdle, true,
         [](Machine& m) { m.controller.setLevel(5); }},
        {"lit (20), idle-off armed, typing", idleAfter, true,
         [](Machine& m) {
             // Nothing later raises the age, so the machine looks in constant use and the 30 s
             // timeout is never reached, although the monitor is armed.
             m.input.age = 0;
             m.controller.setLevel(20);
         }},
        {"dark for inactivity, resume pushed", idleAfter, true,
         [](Machine& m) { m.controller.setLevel(20); }},
        {"dark for inactivity, input polled", idleAfter, false,
         [](Machine& m) { m.controller.setLevel(20); }},
    };
    out << "Linux machine, LED of 255: timer firings per second over " << measuredSeconds
        << " simulated seconds after " << warmUpSeconds << " s to settle.\n"
        << QString::asprintf("%-38s %11s %11s\n", "state", "firings/s", "writes/s").toStdString();
    for (const Steady& s : states) {
        Machine m(255, s.idleTimeout, s.pushesResume);
        s.enter(m);
        // The 120 s exceed the 30 s timeout by far, so the dark rows are measured when already
        // dark and their fade-out is not counted.
        m.scheduler.advance(warmUpSeconds);
        const auto firedBefore = m.scheduler.firedCount();
        const auto writesBefore = m.led.writes.size();
        m.scheduler.advance(measuredSeconds);
        out << QString::asprintf(
                   "%-38s %11.4f %11.4f\n", s.name,
                   static_cast<double>(m.scheduler.firedCount() - firedBefore) / measuredSeconds,
                   static_cast<double>(m.led.writes.size() - writesBefore) / measuredSeconds)
                   .toStdString();
    }
}

// Preparing and starting are separate so that the counters can be read between them; what prepare
// writes or fires is left out of the row.
struct Fade {
    const char* name;
    double idleTimeout;
    std::function<void(Machine&)> prepare; // brings the machine to where the fade starts
    std::function<void(Machine&)> start;
};

// Long enough for the idle timeout to pass and its fade to end.
constexpr double fadeWatchSeconds = idleAfter + 10;
// The resolution of the measured duration. Several writes within one tick share a single time.
constexpr double fadeTick = 0.001;
constexpr double settle = 5;

// The settling time lets the fade to this level end, so the measured one starts from rest.
std::function<void(Machine&)> atLevel(int level)
{
    return [level](Machine& m) {
        m.controller.setLevel(level);
        m.scheduler.advance(settle);
    };
}

// Only gives the command. The watching loop in printFades moves the clock.
std::function<void(Machine&)> toLevel(int level)
{
    return [level](Machine& m) { m.controller.setLevel(level); };
}

void printFades(std::ostream& out)
{
    const Fade fades[] = {
        {"level 0 -> 26", neverIdle, atLevel(0), toLevel(26)},
        {"level 26 -> 0 (off)", neverIdle, atLevel(26), toLevel(0)},
        {"level 11 -> 26", neverIdle, atLevel(11), toLevel(26)},
        {"level 0 -> 5", neverIdle, atLevel(0), toLevel(5)},
        {"level 20 -> 21", neverIdle, atLevel(20), toLevel(21)},
        // Left alone at 26 until the idle timeout passes.
        {"idle fade-out from 26", idleAfter, atLevel(26), [](Machine&) {}},
        {"wake from idle to 26", idleAfter,
         [](Machine& m) {
             // Waits out the timeout plus 5 s for the fade-out, so the wake starts from dark.
             m.controller.setLevel(26);
             m.scheduler.advance(idleAfter + settle);
         },
         [](Machine& m) { m.input.resume(); }},
    };
    out << "\nFades: raw steps covered, writes sent, timer firings (the idle paths include the "
           "monitor's own), and the time from the first write to the last.\n"
        << QString::asprintf("%-24s %5s %6s %7s %8s %9s %14s\n", "fade", "max", "steps", "writes",
                             "firings", "duration", "<=1 per step")
               .toStdString();
    // Coarser LEDs have fewer raw steps to cover: with a maximum of 3, going from dark to full is
    // 3 steps and may cost at most 3 writes.
    for (const int maxRaw : {255, 100, 3}) {
        for (const Fade& f : fades) {
            Machine m(maxRaw, f.idleTimeout, true);
            f.prepare(m);
            const int fromRaw = m.led.value();
            const auto writesBefore = m.led.writes.size();
            const auto firedBefore = m.scheduler.firedCount();
            // Stays empty when a fade sends no write at all, and the duration then prints as 0.
            std::optional<double> firstWriteAt;
            double lastWriteAt = 0;
            // Taken before start, so a write sent at once is still noticed on the first tick,
            // stamped 1 ms late.
            std::size_t seen = writesBefore;
            f.start(m);
            // Always runs the full 40 s instead of stopping at the last write, because the idle
            // fade-out begins only when the timeout passes. Firings after the fade has ended are
            // therefore counted too.
            for (double t = 0; t < fadeWatchSeconds; t += fadeTick) {
                m.scheduler.advance(fadeTick);
                if (m.led.writes.size() != seen) {
                    seen = m.led.writes.size();
                    lastWriteAt = m.scheduler.uptime();
                    if (!firstWriteAt)
                        firstWriteAt = lastWriteAt;
                }
            }
            const auto writes = m.led.writes.size() - writesBefore;
            // The net distance between the two ends. A fade from 0 to 3 passes with 3 writes and
            // fails with 4, so a repeated value or a detour shows up as NO.
            const int steps = std::abs(m.led.value() - fromRaw);
            const bool ok = writes <= static_cast<std::size_t>(steps);
            out << QString::asprintf(
                       "%-24s %5d %6d %7zu %8llu %8.3fs %14s\n", f.name, maxRaw, steps, writes,
                       static_cast<unsigned long long>(m.scheduler.firedCount() - firedBefore),
                       firstWriteAt ? lastWriteAt - *firstWriteAt : 0.0, ok ? "yes" : "NO")
                       .toStdString();
        }
    }
}

void printTable(std::ostream& out)
{
    printSteadyStates(out);
    printFades(out);
}

// Order 40 puts this after the tables registered at 10, 30 and 31.
const BenchTable::Registration registration{40, "Linux machine: timer firings and writes",
                                            printTable};

} // namespace

} // namespace vespera::bench
