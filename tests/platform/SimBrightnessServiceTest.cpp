#include "platform/sim/SimBrightnessService.h"

#include "platform/sim/SimBacklightDriver.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

using vespera::sim::FadeModel;
using vespera::sim::Faults;
using vespera::sim::SimBacklightDriver;
using vespera::sim::SimBrightnessService;

namespace {

constexpr double kT0 = 1000.0;
constexpr double kFloorBrightness = 0.25 / 960.0;

// The time the running fade ends, found by sampling (not by asking the model).
double measuredDuration(const SimBrightnessService& service, double start)
{
    double t = start;
    while (service.isFadingAt(t) && t < start + 1000)
        t += 0.001;
    return t - start;
}

struct DurationCase {
    const char* name;
    FadeModel model;
    double from;
    double to;
    qint64 speed;
    double seconds; // worked out by hand from the model's numbers
};

void PrintTo(const DurationCase& c, std::ostream* os)
{
    *os << c.name;
}

class FadeDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(FadeDuration, TakesTheDocumentedTime)
{
    const auto& c = GetParam();
    SimBrightnessService service;
    service.setModel(c.model);
    service.jumpTo(kT0 - 1, c.from);
    service.fadeTo(kT0, c.to, c.speed);
    EXPECT_NEAR(measuredDuration(service, kT0), c.seconds, 0.01 + c.seconds * 0.002);
    EXPECT_DOUBLE_EQ(service.brightnessAt(kT0 + c.seconds + 0.01), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Models, FadeDuration,
    ::testing::Values(
        // ln 16 / 5.5: the full standard range up in about half a second.
        DurationCase{"StandardRangeUp", FadeModel::Logarithmic, 0.0625, 1.0, 350, 0.504},
        // Falling is five times slower.
        DurationCase{"StandardRangeDown", FadeModel::Logarithmic, 1.0, 0.0625, 350, 2.520},
        DurationCase{"OneStandardStep", FadeModel::Logarithmic, 0.0625, 0.125, 350, 0.126},
        // ln(0.022 / floor) / (5.5 * sqrt(350 / 20000)): the slow climb from dark.
        DurationCase{"SlowClimbFromDark", FadeModel::Logarithmic, 0.0, 0.022, 20000, 6.097},
        // ln(0.022 / floor) / 1.1: down to the floor, then dark.
        DurationCase{"FadeToDark", FadeModel::Logarithmic, 0.022, 0.0, 350, 4.033},
        DurationCase{"FixedShortHop", FadeModel::FixedDuration, 0.0625, 0.125, 350, 0.5},
        DurationCase{"FixedLongHop", FadeModel::FixedDuration, 0.0625, 1.0, 350, 0.5},
        DurationCase{"FixedSlower", FadeModel::FixedDuration, 1.0, 0.0, 700, 1.0},
        DurationCase{"JitteryMovesLikeDefault", FadeModel::JitteryLogarithmic, 0.0625, 1.0, 350,
                     0.504}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SimBrightnessService, ClimbAtSpeed350MovesAboutOneUnitPer25msAroundTheTargets)
{
    SimBrightnessService service;
    Faults faults;
    SimBacklightDriver driver(service, faults, 1);
    service.fadeTo(kT0, 0.022, 350);

    // First time the reading reaches each value, sampled every millisecond.
    std::map<int, double> firstSeen;
    for (double t = kT0; t < kT0 + 2; t += 0.001) {
        const int hp = driver.highPeriod(t);
        if (!firstSeen.contains(hp))
            firstSeen[hp] = t;
    }
    for (int hp = 3; hp <= 12; ++hp)
        ASSERT_TRUE(firstSeen.contains(hp)) << "the climb skipped high-period " << hp;
    const double perUnit = (firstSeen[12] - firstSeen[3]) / 9.0;
    EXPECT_GT(perUnit, 0.020);
    EXPECT_LT(perUnit, 0.033);
    // Around the middle of the range the step is close to 25 ms.
    EXPECT_NEAR(firstSeen[8] - firstSeen[7], 0.025, 0.009);
}

TEST(SimBrightnessService, FadeStartedMidFadeStartsFromCurrentBrightness)
{
    SimBrightnessService service;
    service.jumpTo(kT0, 0.0625);
    service.fadeTo(kT0, 1.0, 350);
    const double mid = kT0 + 0.2;
    const double reached = service.brightnessAt(mid);
    ASSERT_GT(reached, 0.0625 * 1.5);
    ASSERT_LT(reached, 0.9);

    service.fadeTo(mid, 0.0625, 350);
    EXPECT_NEAR(service.brightnessAt(mid), reached, 1e-12);
    EXPECT_LT(service.brightnessAt(mid + 0.1), reached); // now falling
    // The fall covers only the distance left: ln(reached / 0.0625) / 1.1.
    EXPECT_NEAR(measuredDuration(service, mid), std::log(reached / 0.0625) / 1.1, 0.01);
    // The time before the second call still reads the first fade.
    EXPECT_LT(service.brightnessAt(mid - 0.1), reached);
}

TEST(SimBrightnessService, SpeedZeroOrBelowJumpsAtOnce)
{
    for (const qint64 speed : {qint64{0}, qint64{-350}}) {
        SimBrightnessService service;
        service.jumpTo(kT0 - 1, 0.5);
        service.fadeTo(kT0, 0.125, speed);
        EXPECT_DOUBLE_EQ(service.brightnessAt(kT0), 0.125) << speed;
        EXPECT_FALSE(service.isFadingAt(kT0)) << speed;
    }
}

TEST(SimBrightnessService, ClimbFromDarkStartsAtTheFloorAndFallEndsAtZero)
{
    SimBrightnessService service;
    service.fadeTo(kT0, 0.022, 20000);
    EXPECT_NEAR(service.brightnessAt(kT0 + 1e-6), kFloorBrightness, 1e-7);

    SimBrightnessService falling;
    falling.jumpTo(kT0 - 1, 0.01);
    falling.fadeTo(kT0, 0.0, 350);
    const double end = kT0 + measuredDuration(falling, kT0);
    EXPECT_GT(falling.brightnessAt(end - 0.002), kFloorBrightness * 0.99);
    EXPECT_EQ(falling.brightnessAt(end), 0.0);

    // Already below the floor: dark at once.
    SimBrightnessService dim;
    dim.jumpTo(kT0 - 1, kFloorBrightness / 2);
    dim.fadeTo(kT0, 0.0, 350);
    EXPECT_EQ(dim.brightnessAt(kT0), 0.0);
}

TEST(SimBrightnessService, OutOfRangeTargetsAreClamped)
{
    SimBrightnessService service;
    service.fadeTo(kT0, 7.0, 0);
    EXPECT_DOUBLE_EQ(service.brightnessAt(kT0), 1.0);
    service.fadeTo(kT0, -1.0, 0);
    EXPECT_DOUBLE_EQ(service.brightnessAt(kT0), 0.0);
    service.fadeTo(kT0, std::nan(""), 0);
    EXPECT_DOUBLE_EQ(service.brightnessAt(kT0), 0.0);
}

TEST(SimBrightnessService, SlowestHoldHalvesRoughlyCancel)
{
    // 3 s down then 0.58 s up at the hold speed brings the brightness back within 1%.
    SimBrightnessService service;
    const double start = 7.0 / 960.0;
    service.jumpTo(kT0, start);
    service.fadeTo(kT0, 0.0, 500000);
    service.fadeTo(kT0 + 3.0, 0.022, 500000);
    const double after = service.brightnessAt(kT0 + 3.58);
    EXPECT_NEAR(after / start, 1.0, 0.01);
    EXPECT_LT(service.brightnessAt(kT0 + 3.0), start * 0.95);
}

TEST(SimBacklightDriver, ReadingStepsOnlyOnTheRefreshGrid)
{
    SimBrightnessService service;
    Faults faults;
    SimBacklightDriver driver(service, faults, 1);
    service.jumpTo(kT0 - 1, 0.0625);
    service.fadeTo(kT0 + 0.0031, 1.0, 350); // starts between two refreshes

    // The fade has begun, but a read still shows the last refresh.
    EXPECT_EQ(driver.highPeriod(kT0 + 0.0035), 60);

    int previous = driver.highPeriod(kT0);
    std::set<int> changeSlots;
    for (int ms = 1; ms < 400; ++ms) {
        const double t = kT0 + ms * 0.001;
        const int hp = driver.highPeriod(t);
        if (hp != previous) {
            // Every change lands on a refresh: t is a whole number of 8 ms from t0.
            EXPECT_EQ(ms % 8, 0) << "reading changed between refreshes at +" << ms << " ms";
            changeSlots.insert(ms / 8);
        }
        previous = hp;
    }
    EXPECT_GT(changeSlots.size(), 30u); // the fade is fast enough to move on most refreshes
}

TEST(SimBacklightDriver, JitterIsAtMostOneUnitDeterministicAndSparesDarkness)
{
    SimBrightnessService service;
    Faults faults;
    SimBacklightDriver plain(service, faults, 1);
    SimBacklightDriver noisy(service, faults, 1);
    SimBacklightDriver sameSeed(service, faults, 1);
    noisy.setJitter(true);
    sameSeed.setJitter(true);
    service.jumpTo(kT0, 7.0 / 960.0);

    int differing = 0;
    for (int i = 0; i < 200; ++i) {
        const double t = kT0 + i * SimBacklightDriver::kRefreshInterval;
        const int delta = noisy.highPeriod(t) - plain.highPeriod(t);
        EXPECT_LE(std::abs(delta), 1);
        differing += delta != 0;
        EXPECT_EQ(noisy.highPeriod(t), sameSeed.highPeriod(t));
        // Within one refresh the jittered value holds still.
        EXPECT_EQ(noisy.highPeriod(t + 0.004), noisy.highPeriod(t));
    }
    EXPECT_GT(differing, 50);
    EXPECT_LT(differing, 190);

    service.jumpTo(kT0 + 10, 0);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(noisy.highPeriod(kT0 + 10 + i * 0.008), 0);
}

} // namespace
