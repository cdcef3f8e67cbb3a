// A console demonstration on the simulated Mac: sets a sub-minimum level, lets a minute of
// simulated time pass and prints what the backlight did.
//
//   vespera_demo [level]     level 1 to 10, default 5

#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/MacMachineParts.h"
#include "platform/DefaultsKeys.h"
#include "platform/sim/SimulatedMac.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using vespera::KeyboardBrightnessController;

constexpr double kDemoSeconds = 60;
constexpr double kRowSeconds = 1.0;     // one printed row per simulated second
constexpr double kSampleSeconds = 0.04; // one character per 40 ms
constexpr int kDefaultLevel = 5;

// One character per reading: the digit itself below 10, '+' above 9.
char glyph(int highPeriod)
{
    return highPeriod < 10 ? static_cast<char>('0' + highPeriod) : '+';
}

void printCommands(const vespera::sim::SimulatedMac& mac, double start)
{
    std::printf("\nBrightness commands sent (virtual time since setLevel):\n");
    for (const auto& m : mac.messages()) {
        const double t = m.time - start;
        if (m.selector == QLatin1String("setBrightness:fadeSpeed:commit:forKeyboard:"))
            std::printf("  %8.3f s  setBrightness %.4f  fade speed %lld\n", t,
                        static_cast<double>(m.arguments.value(0).toFloat()),
                        m.arguments.value(1).toLongLong());
        else if (m.selector == QLatin1String("setBrightness:forKeyboard:"))
            std::printf("  %8.3f s  setBrightness %.4f  (no fade)\n", t,
                        static_cast<double>(m.arguments.value(0).toFloat()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The commands are listed below; the backend's per-command log lines would only repeat them.
    QLoggingCategory::setFilterRules(QStringLiteral("com.vesp.*.info=false"));
    int level = kDefaultLevel;
    if (argc > 1)
        level =
            std::clamp(std::atoi(argv[1]), 1, KeyboardBrightnessController::kMaxSubMinimumLevel);

    vespera::sim::SimulatedMac mac;
    // Keep the backlight on for the whole minute whatever the simulated idle time says.
    mac.defaults().set(vespera::keys::kIdleOffTimeout, 0.0);
    vespera::MacMachineParts parts(mac.macApis(), mac.scheduler(), mac.scheduler(),
                                   mac.userDefaults());
    KeyboardBrightnessController controller(parts.platform(), parts.technique());
    const int target = level + vespera::SubMinimumTechnique::kPwmTargetOffset;

    std::printf("Vespera on the simulated Mac: level %d, a PWM high-period of %d of %d.\n", level,
                target, vespera::sim::SimulatedMac::kTotalPeriod);
    std::printf("Backend: %s. Each row is one second; each character a reading 40 ms apart\n"
                "(the digit itself, '+' for 10 or more).\n\n",
                qPrintable(controller.activeBackendName()));

    const double start = mac.now();
    controller.setLevel(level);
    const int perRow = static_cast<int>(kRowSeconds / kSampleSeconds + 0.5);
    for (double row = 0; row < kDemoSeconds - 1e-9; row += kRowSeconds) {
        QString strip;
        int lo = 960, hi = 0;
        double sum = 0;
        for (int i = 0; i < perRow; ++i) {
            mac.advance(kSampleSeconds);
            const int hp = mac.highPeriod();
            strip.append(QLatin1Char(glyph(hp)));
            lo = std::min(lo, hp);
            hi = std::max(hi, hp);
            sum += hp;
        }
        std::printf("  %4.0f s  %s  min %3d  mean %6.2f  max %3d\n", row, qPrintable(strip), lo,
                    sum / perRow, hi);
    }
    printCommands(mac, start);
    std::printf("\nAfter %.0f s: level %d, %s, upward half of the hold %.2f s.\n", kDemoSeconds,
                controller.currentLevel(),
                parts.technique().hasHoldSource() ? "holding" : "not holding",
                parts.technique().adaptiveUpDuration());
    return 0;
}
