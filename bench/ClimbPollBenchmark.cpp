// The cost of one climb-poll tick: a high-period read on the simulated registry plus the
// comparison with the target.

#include "engine/CoreBrightnessBackend.h"
#include "engine/IOKitPWMBackend.h"
#include "engine/mac/SubMinimumTechnique.h"
#include "platform/sim/SimulatedMac.h"

#include <benchmark/benchmark.h>

namespace vespera::bench {

namespace {

void climbPollTick(benchmark::State& state)
{
    sim::SimulatedMac mac;
    CoreBrightnessBackend brightness(mac.macApis().loader);
    IOKitPWMBackend pwm(mac.macApis().registry);
    // Mid-climb, as during a slow transition: the reading comes from a running fade.
    brightness.setBrightness(SubMinimumTechnique::kMacOSMin,
                             SubMinimumTechnique::kTransitionFadeSpeed);
    mac.advance(1.0);
    const qint64 target = 12;
    for (auto _ : state) {
        const auto reading = pwm.readHighPeriod();
        const bool caught = reading && *reading >= target;
        benchmark::DoNotOptimize(caught);
    }
}

} // namespace

BENCHMARK(climbPollTick)->Name("ClimbPollTick/readHighPeriod+check");

} // namespace vespera::bench
