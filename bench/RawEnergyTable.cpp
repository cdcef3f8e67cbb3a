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

constexpr double warmUpSeconds = 120;
constexpr double measuredSeconds = 3600;
constexpr int maxRaw = 255;

// A controller on a raw LED with a pushed input resume, brought into a state.
struct RawMachine {
    explicit RawMachine(double idleTimeout) { defaults.set(keys::idleOffTimeout, idleTimeout); }

    sim::VirtualScheduler clock;
    platform::InMemoryUserDefaults defaults;
    platform::Settings settings{defaults};
    QuietPowerEvents power;
    QuietIdleInput input;
    MemoryBacklight led{maxRaw};
    RawLevelTechnique technique{led, clock};
    KeyboardBrightnessController controller{
        platform::Platform{clock, clock, defaults, settings, power, input}, technique};
};

struct SteadyState {
    const char* name;
    double idleTimeout;
    std::function<void(KeyboardBrightnessController&)> enter;
};

double firingsPerSecond(const SteadyState& state)
{
    RawMachine m(state.idleTimeout);
    state.enter(m.controller);
    m.clock.advance(warmUpSeconds);
    const auto before = m.clock.firedCount();
    m.clock.advance(measuredSeconds);
    return static_cast<double>(m.clock.firedCount() - before) / measuredSeconds;
}

struct Fade {
    const char* name;
    int from;
    int to;
};

void printTable(std::ostream& out)
{
    const SteadyState states[] = {
        {"off", 0, [](KeyboardBrightnessController&) {}},
        {"standard level lit (20)", 0, [](KeyboardBrightnessController& c) { c.setLevel(20); }},
        {"sub-minimum level lit (5)", 0, [](KeyboardBrightnessController& c) { c.setLevel(5); }},
        {"dark for inactivity (from 20)", 30,
         [](KeyboardBrightnessController& c) { c.setLevel(20); }},
    };
    out << "Raw LED, max_brightness " << maxRaw << ", input resume pushed; timer firings per "
        << "second over " << measuredSeconds << " simulated seconds after " << warmUpSeconds
        << " s to settle (the lit states include the inactivity check, at most one a minute).\n"
        << QString::asprintf("%-31s %11s\n", "state", "measured/s").toStdString();
    for (const SteadyState& s : states)
        out << QString::asprintf("%-31s %11.4f\n", s.name, firingsPerSecond(s)).toStdString();

    const Fade fades[] = {
        {"off to full (0 -> 26)", 0, 26},
        {"full to off (26 -> 0)", 26, 0},
        {"one standard step (20 -> 21)", 20, 21},
        {"sub-minimum to standard (5 -> 11)", 5, 11},
    };
    out << "\nOne fade: writes against raw steps, timer firings, and how long it took.\n"
        << QString::asprintf("%-35s %7s %9s %9s %9s\n", "fade", "writes", "raw steps", "firings",
                             "seconds")
               .toStdString();
    for (const Fade& f : fades) {
        RawMachine m(0);
        if (f.from > 0)
            m.controller.setLevel(f.from);
        m.clock.advance(5);
        const long writesBefore = m.led.writes;
        const auto firedBefore = m.clock.firedCount();
        const double start = m.clock.uptime();
        m.controller.setLevel(f.to);
        double end = start;
        while (m.technique.isBusy()) {
            m.clock.advance(0.001);
            end = m.clock.uptime();
        }
        const int steps = std::abs(m.technique.map().raw(f.to) - m.technique.map().raw(f.from));
        out << QString::asprintf(
                   "%-35s %7ld %9d %9llu %9.3f\n", f.name, m.led.writes - writesBefore, steps,
                   static_cast<unsigned long long>(m.clock.firedCount() - firedBefore), end - start)
                   .toStdString();
    }
}

const BenchTable::Registration registration{31, "Energy on a raw LED: timer firings and writes",
                                            printTable};

} // namespace

} // namespace vespera::bench
