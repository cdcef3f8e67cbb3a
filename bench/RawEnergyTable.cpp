// Timer firings per second of the engine on a raw keyboard LED (the Linux machine's way of
// lighting the keys) in each steady state, and the writes a fade costs.

#include "BenchTable.h"
#include "MemoryBacklight.h"
#include "QuietMachine.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/RawLevelTechnique.h"
#include "platform/DefaultsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/Settings.h"
#include "platform/sim/VirtualScheduler.h"

#include <QString>
#include <cstdlib>
#include <functional>
#include <ostream>

namespace vespera::bench {

namespace {

constexpr double kWarmUpSeconds = 120;
constexpr double kMeasuredSeconds = 3600;
constexpr int kMaxRaw = 255;
constexpr double kIdleAfter = 30;
// Time for a fade to end before the next step of a scenario.
constexpr double kSettle = 5;

// A controller on a raw LED, brought into a state.
struct RawMachine {
    // The timeout is written once all members exist, the controller included, and before the
    // caller sets a level.
    explicit RawMachine(double idleTimeout, int max = kMaxRaw, bool pushesResume = true)
        : input(pushesResume)
        , led(max)
    {
        defaults.set(keys::kIdleOffTimeout, idleTimeout);
    }

    // Keep this order: settings is built on defaults, technique on the LED and clock, and
    // controller on all of them. Reverse destruction removes the controller first.
    sim::VirtualScheduler clock;
    platform::InMemoryUserDefaults defaults;
    platform::Settings settings{defaults};
    QuietPowerEvents power;
    QuietIdleInput input;
    MemoryBacklight led;
    RawLevelTechnique technique{led, clock};
    KeyboardBrightnessController controller{
        platform::Platform{clock, clock, defaults, settings, power, input}, technique};
};

// pushesResume comes last and defaults to true, so only the polled row has to name it.
struct SteadyState {
    const char* name;
    double idleTimeout;
    std::function<void(KeyboardBrightnessController&)> enter;
    bool pushesResume = true;
};

// Uses a new machine for each state and counts only after the warm-up, which also covers the 30 s
// timeout and the fade-out of the dark rows. One check a minute would give 60 / 3600, or 0.0167.
double firingsPerSecond(const SteadyState& state)
{
    RawMachine m(state.idleTimeout, kMaxRaw, state.pushesResume);
    state.enter(m.controller);
    m.clock.advance(kWarmUpSeconds);
    const auto before = m.clock.firedCount();
    m.clock.advance(kMeasuredSeconds);
    return static_cast<double>(m.clock.firedCount() - before) / kMeasuredSeconds;
}

using Step = std::function<void(RawMachine&)>;

// start may return with the fade still running; the caller advances the clock until the technique
// is idle.
struct Fade {
    const char* name;
    double idleTimeout;
    Step prepare; // brings the machine to where the fade starts
    Step start;
};

Step atLevel(int level)
{
    return [level](RawMachine& m) {
        // Level 0 sends no command, so a fade from off starts on a controller that was never given
        // a level. The clock still advances, as for the other levels.
        if (level > 0)
            m.controller.setLevel(level);
        m.clock.advance(kSettle);
    };
}

// Returns right after the command, without moving the clock, so the caller can time the fade from
// its beginning.
Step toLevel(int level)
{
    return [level](RawMachine& m) { m.controller.setLevel(level); };
}

// Left alone until the inactivity fade begins (its first write included).
void untilIdleFadeStarts(RawMachine& m)
{
    // Ends only when the controller turns the keys off, so it needs a timeout above 0 and input
    // that stays quiet. Steps of 1 ms stop it close to the start of the fade, leaving the rest to
    // be timed.
    while (!m.controller.isIdleOff())
        m.clock.advance(0.001);
}

void printTable(std::ostream& out)
{
    const SteadyState states[] = {
        {"off", 0, [](KeyboardBrightnessController&) {}},
        {"standard level lit (20)", 0, [](KeyboardBrightnessController& c) { c.setLevel(20); }},
        {"sub-minimum level lit (5)", 0, [](KeyboardBrightnessController& c) { c.setLevel(5); }},
        {"dark for inactivity (from 20)", kIdleAfter,
         [](KeyboardBrightnessController& c) { c.setLevel(20); }},
        {"dark, input polled (from 20)", kIdleAfter,
         [](KeyboardBrightnessController& c) { c.setLevel(20); }, false},
    };
    out << "Raw LED, max_brightness " << kMaxRaw << ", input resume pushed unless said; timer "
        << "firings per second over " << kMeasuredSeconds << " simulated seconds after "
        << kWarmUpSeconds
        << " s to settle (the lit states include the inactivity check, at most one a minute).\n"
        << QString::asprintf("%-31s %11s\n", "state", "measured/s").toStdString();
    for (const SteadyState& s : states)
        out << QString::asprintf("%-31s %11.4f\n", s.name, firingsPerSecond(s)).toStdString();

    const Fade fades[] = {
        {"off to full (0 -> 26)", 0, atLevel(0), toLevel(26)},
        {"full to off (26 -> 0)", 0, atLevel(26), toLevel(0)},
        {"one standard step (20 -> 21)", 0, atLevel(20), toLevel(21)},
        {"sub-minimum to standard (5 -> 11)", 0, atLevel(5), toLevel(11)},
        {"off to sub-minimum (0 -> 5)", 0, atLevel(0), toLevel(5)},
        // The firings include the inactivity check that starts it.
        {"inactivity fade-out (26 -> dark)", kIdleAfter, atLevel(26), untilIdleFadeStarts},
        {"wake after inactivity (-> 26)", kIdleAfter,
         [](RawMachine& m) {
             // The machine is lit and settled, left until the inactivity fade begins, then given 5
             // s to finish it. Without that last wait the wake would start from a half-faded LED.
             atLevel(26)(m);
             untilIdleFadeStarts(m);
             m.clock.advance(kSettle);
         },
         [](RawMachine& m) { m.input.touch(); }},
    };
    out << "\nOne fade: writes against raw steps (at most one each), timer firings, and how long "
           "it took.\n"
        << QString::asprintf("%-35s %4s %7s %9s %9s %9s\n", "fade", "max", "writes", "raw steps",
                             "firings", "seconds")
               .toStdString();
    // The same fades on a fine, a medium and a very coarse LED. With a maximum of 3, full to off
    // is only 3 raw steps, so at most 3 writes are expected.
    for (const int max : {kMaxRaw, 100, 3}) {
        for (const Fade& f : fades) {
            RawMachine m(f.idleTimeout, max);
            f.prepare(m);
            // The baselines are read after prepare and before start, so writes sent inside start
            // belong to the fade. For the inactivity row that includes the whole wait for the
            // timeout, and with it the firing of the check.
            const int fromRaw = m.led.value();
            const long writesBefore = m.led.writes;
            const auto firedBefore = m.clock.firedCount();
            f.start(m);
            // From the fade's first write, which start() sends or waits for.
            const double start = m.clock.uptime();
            // A fade that is already over when start returns is reported as 0 seconds.
            double end = start;
            // Follows the technique instead of watching for a fixed time, so the count of firings
            // stops with the fade. The end is found in 1 ms steps: a fade of 250.4 ms reads as
            // 0.251.
            while (m.technique.isBusy()) {
                m.clock.advance(0.001);
                end = m.clock.uptime();
            }
            // The raw steps are the net distance between start and end, the most writes the fade
            // should need.
            out << QString::asprintf(
                       "%-35s %4d %7ld %9d %9llu %9.3f\n", f.name, max, m.led.writes - writesBefore,
                       std::abs(m.led.value() - fromRaw),
                       static_cast<unsigned long long>(m.clock.firedCount() - firedBefore),
                       end - start)
                       .toStdString();
        }
    }
}

// Order 31 places this directly after the energy table registered at 30, so the two can be read
// together.
const BenchTable::Registration kRegistration{31, "Energy on a raw LED: timer firings and writes",
                                             printTable};

} // namespace

} // namespace vespera::bench
