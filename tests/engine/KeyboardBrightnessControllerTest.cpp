/*
 * Drives the keyboard brightness controller through ControllerRig on a hand-advanced clock and
 * compares the timed commands it sends with exact expected traces. Levels 1 to 10 lie below the
 * system minimum: the light is faded dark, climbs slowly until a driver reading reaches the target
 * (level + 2), and is then held by alternating long downward and short upward fades. Levels 11 to
 * 26 are plain brightness fractions. With the scripted driver a test sets each reading itself,
 * changing it between polls; with the simulated driver the readings follow a modelled backlight.
 * mark() restarts both the trace and the time origin that advanceTo() uses.
 */
#include "engine/KeyboardBrightnessController.h"

#include "CommandTrace.h"
#include "ControllerRig.h"
#include "common/LogCapture.h"
#include "common/QtPrinters.h"
#include "engine/IdleOffMonitor.h"
#include "engine/mac/SubMinimumTechnique.h"
#include "platform/DefaultsKeys.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <vector>

namespace vespera {
namespace {

using Driver = ControllerRig::Driver;
using Rig = ControllerRig;

// Expected trace lines, each starting with the seconds since the mark. Numbers are printed
// rounded, so 0.022 stands for SubMinimumTechnique::kMacOSMin.
const QString kSuspendOn = QStringLiteral("0.000 suspendIdleDimming(true)");
const QString kAutoOff = QStringLiteral("0.000 autoBrightness(false)");
// Followed by kDarkB this is the first step of the fade to dark. Alone, it is the start of the
// fast climb from a held level to the same or a brighter one.
const QString kDarkA = QStringLiteral("0.000 set(0.022, 350)");
const QString kDarkB = QStringLiteral("0.000 set(0, 350)");

TEST(ControllerTest, WorkedSequenceFromOffToLevelFive)
{
    Rig rig;
    rig.build();
    rig.reading(2);
    rig.controller().setLevel(5);
    // Level 5 has target 7. The delayed start at 0.40 s begins the climb, which then polls every
    // 0.05 s. Stopping at 0.575 puts the change of reading between two polls, so there is no doubt
    // which poll sees it.
    rig.advanceTo(0.575); // slow-climb polls at 0.45, 0.50, 0.55 read 2
    rig.reading(7);
    rig.advanceTo(0.625); // caught at the 0.60 poll
    rig.reading(6);
    rig.advanceTo(3.62); // the downward half ends at 3.60 with a reading of 6
    // The reading of 6 at the reversal is one below the target, which lengthens the upward half
    // from 0.58 to 0.64 s. The trace shows it: up at 3.600, down at 4.240. The reading of 7 at
    // 7.240 leaves the duration alone, so the next downward half starts at 7.880.
    EXPECT_NEAR(rig.technique().adaptiveUpDuration(), 0.64, 1e-12);
    rig.reading(7);
    rig.advanceTo(8.0);

    EXPECT_EQ(rig.trace(), (QStringList{
                               kSuspendOn,
                               kAutoOff,
                               kDarkA,
                               kDarkB,
                               "0.400 set(0.022, 20000)",
                               "0.600 set(0, 500000)",
                               "3.600 set(0.022, 500000)",
                               "4.240 set(0, 500000)",
                               "7.240 set(0.022, 500000)",
                               "7.880 set(0, 500000)",
                           }));
    EXPECT_EQ(rig.technique().targetPWM(), 7);
}

struct TimerCase {
    const char* name;
    // A step that does not call mark() relies on the origin it already has: the delayed start
    // counts from the start of the rig, the reversals from the catch that holdAt() marks.
    std::function<void(Rig&)> reach; // leaves the rig marked at the timer's origin
    double firstFiring;              // seconds after the mark
    // Empty for a timer that fires once.
    std::optional<double> interval;
    double leeway;
};

TEST(ControllerTest, EveryTimerHasItsFirstFiringIntervalAndLeeway)
{
    const TimerCase cases[] = {
        {"delayed start",
         [](Rig& r) {
             r.reading(2);
             r.controller().setLevel(5);
         },
         0.4, std::nullopt, 0},
        {"slow-climb poll",
         [](Rig& r) {
             r.reading(2);
             r.controller().setLevel(5);
             r.advance(0.4);
             r.mark();
         },
         0.05, 0.05, 0.005},
        {"fast-climb poll",
         [](Rig& r) {
             // The held level 3 has target 5 and the new level 7 has target 9. A reading of 4 is
             // below both, so the climb is still polling when the timers are examined.
             r.holdAt(3);
             r.reading(4);
             r.mark();
             r.controller().setLevel(7);
         },
         0.025, 0.025, 0.002},
        {"darkness poll",
         [](Rig& r) {
             // The new target is 5, but 4 is not dark yet, so the controller is still waiting for
             // darkness when the timers are examined.
             r.holdAt(7);
             r.reading(4);
             r.mark();
             r.controller().setLevel(3);
         },
         0.05, 0.05, 0.005},
        {"wake-climb poll",
         [](Rig& r) {
             r.mac.defaults().set(keys::kIdleOffTimeout, 30.0);
             r.holdAt(4);
             r.advance(31);
             // A failing ASSERT in a lambda leaves only the lambda; the checks in the loop still
             // run afterwards.
             ASSERT_TRUE(r.controller().isIdleOff());
             // A timeout of 0 wakes the keys at once, without running the clock.
             r.mac.defaults().set(keys::kIdleOffTimeout, 0.0);
             r.mark();
             r.controller().idleMonitor()->settingsChanged(true);
             ASSERT_FALSE(r.controller().isIdleOff());
         },
         0, 0.004, 0.001},
        {"reversal after the catch", [](Rig& r) { r.holdAt(5); }, 3.0, std::nullopt, 0.010},
        {"reversal after a downward half",
         [](Rig& r) {
             // The reading of 6 at the 3 s reversal stretches the upward half to 0.64 s, and the
             // one-shot timer is then due at 3.64 s after the catch.
             r.holdAt(5);
             r.reading(6);
             r.advance(3.0);
         },
         3.0 + 0.64, std::nullopt, 0.010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.build();
        c.reach(rig);
        const auto timers = rig.controllerTimers();
        // Exactly one timer may be pending in each phase; a second would mean that an earlier
        // phase had not been cancelled.
        ASSERT_EQ(timers.size(), 1u);
        // The deadline is a difference of clock values and gets a small tolerance, while interval
        // and leeway are compared as set.
        EXPECT_NEAR(timers[0].deadline - rig.t0(), c.firstFiring, 1e-9);
        EXPECT_EQ(timers[0].interval.has_value(), c.interval.has_value());
        if (c.interval && timers[0].interval) {
            EXPECT_DOUBLE_EQ(*timers[0].interval, *c.interval);
        }
        EXPECT_DOUBLE_EQ(timers[0].leeway, c.leeway);
    }
}

struct WayInCase {
    const char* name;
    // Brings the rig to the starting state; its commands do not show in the trace because the loop
    // marks afterwards.
    std::function<void(Rig&)> from;
    int level;
    QStringList firstSecond; // commands in the first second, the reading staying at 4
};

TEST(ControllerTest, ThreeWaysIntoTheSubMinimumZone)
{
    // What differs is the start. From off or from a standard level the light goes dark and the
    // slow climb starts after a fixed 0.4 s, with an extra set(0, 0) first when coming from a
    // standard level. To the same or a brighter level in the zone the fast climb starts at once.
    // To a dimmer one the light goes dark and the climb waits for a dark reading, which 4 never
    // is.
    const WayInCase cases[] = {
        {"from off",
         [](Rig&) {},
         5,
         {kSuspendOn, kAutoOff, kDarkA, kDarkB, "0.400 set(0.022, 20000)"}},
        {"from a standard level",
         [](Rig& r) {
             r.controller().setLevel(20);
             r.advance(1);
         },
         5,
         {kSuspendOn, kAutoOff, "0.000 set(0, 0)", kDarkA, kDarkB, "0.400 set(0.022, 20000)"}},
        {"to a brighter sub-minimum level",
         [](Rig& r) { r.holdAt(3); },
         7,
         {kSuspendOn, kAutoOff, kDarkA}},
        {"to the same sub-minimum level",
         [](Rig& r) { r.holdAt(5); },
         5,
         {kSuspendOn, kAutoOff, kDarkA}},
        {"to a dimmer sub-minimum level",
         [](Rig& r) { r.holdAt(7); },
         3,
         {kSuspendOn, kAutoOff, kDarkA, kDarkB}},
        // The target of an earlier sub-minimum level outlives it; only together with a
        // previous level in the zone does it mean the backlight is held near it.
        {"from off, after a brighter sub-minimum level",
         [](Rig& r) {
             r.holdAt(7);
             r.controller().setLevel(0);
             r.advance(1);
         },
         5,
         {kSuspendOn, kAutoOff, kDarkA, kDarkB, "0.400 set(0.022, 20000)"}},
        {"from a standard level, after a dimmer sub-minimum level",
         [](Rig& r) {
             r.holdAt(3);
             r.controller().setLevel(20);
             r.advance(1);
         },
         5,
         {kSuspendOn, kAutoOff, "0.000 set(0, 0)", kDarkA, kDarkB, "0.400 set(0.022, 20000)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.build();
        c.from(rig);
        // Below the targets 7 and 9, so no climb is caught within the second, and above dark, so
        // the wait for the dimmer level does not end either.
        rig.reading(4);
        rig.mark();
        rig.controller().setLevel(c.level);
        rig.advance(1.0);
        EXPECT_EQ(rig.trace(), c.firstSecond);
        EXPECT_EQ(rig.technique().targetPWM(), c.level + 2);
        // Whatever the way in, something must still be running after a second, or the light would
        // be left wherever the last fade takes it.
        EXPECT_TRUE(rig.technique().hasTransitionTimer() || rig.technique().hasHoldSource());
    }
}

TEST(ControllerTest, DimmerLevelWaitsForDarkThenClimbsSlowly)
{
    Rig rig;
    rig.build();
    rig.holdAt(7);
    rig.reading(2); // not dark yet: above pwmOff
    rig.mark();
    rig.controller().setLevel(3);
    // The darkness poll runs every 0.05 s from the mark, so 0.325 lies between the ticks at 0.30
    // and 0.35. The second tick reads 1, which counts as dark, and starts the slow climb; its
    // first poll at 0.40 reads 5, the target of level 3.
    rig.advanceTo(0.325);
    rig.reading(1);
    rig.advanceTo(0.375); // dark at the 0.35 tick
    rig.reading(5);
    rig.advanceTo(0.425); // caught at the 0.40 tick of the slow climb
    EXPECT_EQ(rig.trace(), (QStringList{kSuspendOn, kAutoOff, kDarkA, kDarkB,
                                        "0.350 set(0.022, 20000)", "0.400 set(0, 500000)"}));
    EXPECT_EQ(rig.technique().targetPWM(), 5);
}

TEST(ControllerTest, FastClimbIsCaughtAtTheTargetOfTheNewLevel)
{
    Rig rig;
    rig.build();
    rig.holdAt(3);
    // Already above 5, the target of the level being left, but one short of 9, the target of the
    // new one. A catch against the old target would show at 0.025 instead of 0.075.
    rig.reading(8);
    rig.mark();
    rig.controller().setLevel(7);
    rig.advanceTo(0.06); // ticks at 0.025 and 0.05 read 8 < 9
    rig.reading(9);
    rig.advanceTo(0.1);
    EXPECT_EQ(rig.trace(), (QStringList{kSuspendOn, kAutoOff, kDarkA, "0.075 set(0, 500000)"}));
}

struct NoReadingCase {
    const char* name;
    Driver driver;
    std::function<void(Rig&)> fault;
};

TEST(ControllerTest, WithoutReadingsTheClimbPollsOnAndStopsAtTheSystemMinimum)
{
    const NoReadingCase cases[] = {
        {"scripted reading absent", Driver::Scripted, [](Rig& r) { r.reading(std::nullopt); }},
        {"no driver entry", Driver::Simulated, [](Rig& r) { r.mac.faults().noDriverEntry = true; }},
        {"high-period absent", Driver::Simulated,
         [](Rig& r) { r.mac.faults().highPeriod = sim::Faults::HighPeriod::Absent; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // Runs before build() so that the controller meets the fault from its first contact with
        // the driver.
        c.fault(rig);
        rig.build(c.driver);
        rig.controller().setLevel(5);
        rig.advance(60);
        EXPECT_EQ(rig.trace(),
                  (QStringList{kSuspendOn, kAutoOff, kDarkA, kDarkB, "0.400 set(0.022, 20000)"}));
        // After a minute the one remaining timer must still be a repeating one: the climb goes on
        // polling, and no catch or hold has begun. The light rests at the system minimum because
        // that is where the climb's fade ends.
        const auto timers = rig.controllerTimers();
        ASSERT_EQ(timers.size(), 1u);
        EXPECT_TRUE(timers[0].interval);
        if (c.driver == Driver::Simulated) {
            EXPECT_FLOAT_EQ(rig.mac.brightness(), SubMinimumTechnique::kMacOSMin);
        }
    }
}

struct WayIntoFive {
    const char* name;
    std::function<void(Rig&)> reach; // ends at level 5
};

// From off, from a standard level and from either side within the zone, each earlier level
// first given `settle` seconds.
std::vector<WayIntoFive> waysIntoLevelFive(double settle)
{
    const auto from = [settle](int earlier) {
        return [settle, earlier](Rig& r) {
            r.controller().setLevel(earlier);
            r.advance(settle);
            r.controller().setLevel(5);
        };
    };
    return {
        {"from off", [](Rig& r) { r.controller().setLevel(5); }},
        {"from a standard level", from(20)},
        {"brighter within the zone", from(2)},
        {"dimmer within the zone", from(9)},
    };
}

TEST(ControllerTest, WithoutReadingsEveryWayIntoALevelEndsAtTheSystemMinimum)
{
    // No reading cannot tell when it is dark: a move to a dimmer level must not wait for it.
    for (const auto& way : waysIntoLevelFive(30)) {
        SCOPED_TRACE(way.name);
        Rig rig;
        rig.mac.faults().highPeriod = sim::Faults::HighPeriod::Absent;
        rig.build(Driver::Simulated);
        way.reach(rig);
        rig.advance(40);
        EXPECT_FLOAT_EQ(rig.mac.brightness(), SubMinimumTechnique::kMacOSMin);
        EXPECT_TRUE(rig.technique().isBusy()); // still polling, in case readings come back
    }
}

TEST(ControllerTest, ACatchIsARiseFromBelow)
{
    // The brightness keys lit the backlight a moment ago, too recently for the driver's
    // reading: the same level chosen again must not be caught up there.
    Rig rig;
    rig.build();
    rig.holdAt(5);
    rig.mark();
    rig.controller().setLevel(5); // the reading still shows the held target
    rig.reading(480);
    // The reading of 480 is far above the target of 7 and did not rise to it from below, so it is
    // no catch. The tick at 0.025 sends the light to dark instead, and the darkness poll 0.05 s
    // later reads 1 and starts the slow climb. That climb polls at 0.125 and 0.175, reading 6, and
    // catches at 0.225 with 7.
    rig.advanceTo(0.03); // the fast climb's first tick reads the keys' brightness
    rig.reading(1);
    rig.advanceTo(0.1); // dark at the first darkness poll
    rig.reading(6);
    rig.advanceTo(0.2);
    rig.reading(7);
    rig.advanceTo(0.25);
    EXPECT_EQ(rig.trace(), (QStringList{kSuspendOn, kAutoOff, "0.000 set(0.022, 350)",
                                        "0.025 set(0.022, 350)", "0.025 set(0, 350)",
                                        "0.075 set(0.022, 20000)", "0.225 set(0, 500000)"}));
}

TEST(ControllerTest, TheHoldWatchdogKeepsAHoldNearItsTargetWhereTheHalvesDoNotBalance)
{
    // In the fixed-duration model the 3 s downward half outweighs the upward one, and a held
    // level sinks to dark within minutes.
    LogCapture log("com.vesp.Hold");
    Rig rig;
    rig.mac.setFadeModel(sim::FadeModel::FixedDuration);
    rig.build(Driver::Simulated);
    rig.controller().setLevel(5);
    const int target = 7;
    // Leaves out the first minute, so that the initial climb does not count towards the mean
    // error.
    rig.advance(60);
    double errorSum = 0;
    int samples = 0;
    for (; samples < 1800; ++samples) { // half an hour, once a second
        rig.advance(1);
        // Multiplying by 960 puts the brightness on the scale of the driver's readings, where the
        // target is 7.
        errorSum += std::fabs(960 * static_cast<double>(rig.mac.brightness()) - target);
    }
    EXPECT_LT(errorSum / samples, 3.0) << "mean distance of the light from the target";
    const auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines)
        EXPECT_TRUE(line.text.startsWith(QStringLiteral("Level 5 drifted off its target 7")))
            << line.text.toStdString();
    // Each drift is told once, not at every cycle off the target.
    EXPECT_LT(lines.size(), 1800u / 60u);
}

TEST(ControllerTest, TheHoldWatchdogNeverFiresWhereTheHoldBreathesNormally)
{
    for (const auto model : {sim::FadeModel::Logarithmic, sim::FadeModel::JitteryLogarithmic}) {
        // The lowest, a middle and the highest level of the sub-minimum zone, each held for an
        // hour.
        for (const int level : {1, 5, 10}) {
            SCOPED_TRACE(testing::Message()
                         << "model " << static_cast<int>(model) << " level " << level);
            LogCapture log("com.vesp.Hold");
            Rig rig;
            rig.mac.setFadeModel(model);
            rig.build(Driver::Simulated);
            rig.controller().setLevel(level);
            rig.advance(3600);
            EXPECT_TRUE(log.lines().empty());
            EXPECT_NEAR(rig.mac.highPeriod(), level + SubMinimumTechnique::kPwmTargetOffset,
                        SubMinimumTechnique::kHoldBreathing + 1);
        }
    }
}

struct AdaptationCase {
    std::vector<std::optional<qint64>> readings; // at the end of successive downward halves
    // Same length as readings: entry i is the duration expected after reading i.
    std::vector<double> upDurations;             // the upward half that follows each
};

TEST(ControllerTest, UpwardHalfAdaptsToTheReadingAtTheEndOfEachDownwardHalf)
{
    // Target 7 (level 5).
    const AdaptationCase cases[] = {
        {{7}, {0.58}},
        {{6}, {0.64}},
        {{3}, {0.68}},
        {{8}, {0.50}},
        {{12}, {0.18}},
        {{13}, {0.15}},
        {{std::nullopt}, {0.58}},
        {{6, 6}, {0.64, 0.68}},
        {{12, 12}, {0.18, 0.15}},
        {{12, 3}, {0.18, 0.42}},
        {{3, 8}, {0.68, 0.60}},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.build();
        rig.holdAt(5);
        double downEnd = SubMinimumTechnique::kDownPhaseDuration;
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            SCOPED_TRACE(testing::Message()
                         << "cycle " << i << " of case starting " << c.readings[0].value_or(-1));
            rig.reading(c.readings[i]);
            // Just past the reversal, when the reading has been used and the upward half has
            // begun.
            rig.advanceTo(downEnd + 0.01);
            EXPECT_NEAR(rig.technique().adaptiveUpDuration(), c.upDurations[i], 1e-9);
            EXPECT_EQ(rig.technique().holdDirection(), FadeDirection::up);
            rig.reading(7); // the next downward half starts from the target
            const double upEnd = downEnd + c.upDurations[i];
            rig.advanceTo(upEnd + 0.01);
            const auto commands = rig.mac.brightnessCommands();
            ASSERT_GE(commands.size(), 2u);
            // By now the downward half after it has begun too, so the last two commands are this
            // cycle's up and down; their distance in time is the upward half as it really ran, not
            // just as it was reported.
            const auto& up = commands[commands.size() - 2];
            const auto& down = commands.back();
            EXPECT_EQ(up.arguments.value(0).toFloat(), SubMinimumTechnique::kMacOSMin);
            EXPECT_EQ(down.arguments.value(0).toFloat(), 0.0f);
            EXPECT_EQ(down.arguments.value(1).toLongLong(), SubMinimumTechnique::kHoldFadeSpeed);
            EXPECT_NEAR(down.time - up.time, c.upDurations[i], 1e-9);
            downEnd = upEnd + SubMinimumTechnique::kDownPhaseDuration;
        }
    }
}

TEST(ControllerTest, AnExtremeReadingAtAReversalCountsAsTheEdgeOfTheDriversRange)
{
    // The smallest 64-bit reading is "dark", far below the target: the up half lengthens to
    // its cap. (Taken as it comes, the difference to the target overflows.) The largest is
    // "full", far above: the up half shortens to its floor.
    const struct {
        qint64 reading;
        double upDuration;
    } cases[] = {{std::numeric_limits<qint64>::min(), SubMinimumTechnique::kMaxUpDuration},
                 {std::numeric_limits<qint64>::max(), SubMinimumTechnique::kMinUpDuration}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading);
        Rig rig;
        rig.build();
        rig.holdAt(5);
        rig.reading(c.reading);
        rig.advance(SubMinimumTechnique::kDownPhaseDuration + 0.01);
        EXPECT_NEAR(rig.technique().adaptiveUpDuration(), c.upDuration, 1e-9);
        EXPECT_EQ(rig.technique().holdDirection(), FadeDirection::up);
    }
}

TEST(ControllerTest, EachCatchRestartsTheAdaptation)
{
    Rig rig;
    rig.build();
    rig.holdAt(5);
    // Four below the target, which takes the duration to its cap of 0.68 s. The catch at level 6
    // must then begin from 0.58 s again, because a correction learned at one level says nothing
    // about the next hold.
    rig.reading(3);
    rig.advance(3.01);
    ASSERT_NEAR(rig.technique().adaptiveUpDuration(), 0.68, 1e-9);
    rig.holdAt(6);
    EXPECT_NEAR(rig.technique().adaptiveUpDuration(), 0.58, 1e-9);
}

struct PhaseCase {
    const char* name;
    std::function<void(Rig&)> reach;
};

TEST(ControllerTest, LevelZeroCancelsEveryPhaseBeforeFadingToDark)
{
    // The waiting times stop inside each phase: 0.2 s is before the delayed start at 0.4 s, 0.6 s
    // is in the slow climb that follows, and 3.2 s is between the reversal at 3.0 s and the end of
    // the upward half at 3.58 s.
    const PhaseCase cases[] = {
        {"waiting for the delayed start",
         [](Rig& r) {
             r.reading(2);
             r.controller().setLevel(5);
             r.advance(0.2);
         }},
        {"slow climb",
         [](Rig& r) {
             r.reading(2);
             r.controller().setLevel(5);
             r.advance(0.6);
         }},
        {"fast climb",
         [](Rig& r) {
             r.holdAt(3);
             r.reading(4);
             r.controller().setLevel(7);
             r.advance(0.1);
         }},
        {"waiting for dark",
         [](Rig& r) {
             r.holdAt(7);
             r.reading(4);
             r.controller().setLevel(3);
             r.advance(0.1);
         }},
        {"holding, downward half",
         [](Rig& r) {
             r.holdAt(5);
             r.advance(1);
         }},
        {"holding, upward half",
         [](Rig& r) {
             r.holdAt(5);
             r.advance(3.2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.build();
        c.reach(rig);
        rig.mark();
        rig.controller().setLevel(0);
        // Checked before time moves on: setLevel(0) itself must cancel the timers, not a later
        // tick that notices the new level.
        EXPECT_FALSE(rig.technique().hasTransitionTimer());
        EXPECT_FALSE(rig.technique().hasHoldSource());
        EXPECT_TRUE(rig.controllerTimers().empty());
        EXPECT_FALSE(rig.controller().idleMonitor()->isWatching());
        rig.reading(1); // would end any wait for dark
        rig.advance(2);
        rig.reading(12); // would catch any climb
        rig.advance(30);
        // Nothing may follow the fade to dark in 32 s, although the readings would have ended any
        // surviving wait or climb and a surviving hold would have reversed many times.
        EXPECT_EQ(rig.trace(),
                  (QStringList{kDarkA, kDarkB, QStringLiteral("0.000 suspendIdleDimming(false)")}));
    }
}

struct LevelCase {
    int requested;
    int level;
    QStringList trace;
};

TEST(ControllerTest, LevelsAreClampedAndStandardLevelsAreBrightnessFractions)
{
    const QString resume = QStringLiteral("0.000 suspendIdleDimming(false)");
    // Requests are clamped to 0 to 26, and the clamped level is the one reported and stored. A
    // standard level sends (level - 10) / 16: level 11 gives 1 / 16 = 0.0625, level 18 gives 8 /
    // 16 = 0.5 and level 26 gives 1.
    const LevelCase cases[] = {
        {-3, 0, {kDarkA, kDarkB, resume}},
        {0, 0, {kDarkA, kDarkB, resume}},
        {11, 11, {kSuspendOn, kAutoOff, "0.000 set(0.0625, 350)"}},
        {18, 18, {kSuspendOn, kAutoOff, "0.000 set(0.5, 350)"}},
        {26, 26, {kSuspendOn, kAutoOff, "0.000 set(1, 350)"}},
        {40, 26, {kSuspendOn, kAutoOff, "0.000 set(1, 350)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        Rig rig;
        rig.build();
        rig.controller().setLevel(c.requested);
        rig.advance(5);
        EXPECT_EQ(rig.trace(), c.trace);
        EXPECT_EQ(rig.controller().currentLevel(), c.level);
        EXPECT_EQ(rig.controller().isActive(), c.level > 0);
        // Switching off never becomes the last active level; without an earlier one it stays at
        // its initial 1.
        EXPECT_EQ(rig.controller().lastActiveLevel(), c.level > 0 ? c.level : 1);
        EXPECT_EQ(rig.mac.defaults().integerValue(keys::kLevel), c.level);
        EXPECT_FALSE(rig.technique().hasHoldSource());
    }

    Rig rig;
    rig.build();
    for (int level = 11; level <= 26; ++level) {
        rig.controller().setLevel(level);
        // Sixteenths are exact in binary floating point, so the values can be compared without a
        // tolerance.
        EXPECT_EQ(rig.mac.brightnessCommands().back().arguments.value(0).toFloat(),
                  static_cast<float>(level - 10) / 16.0f);
    }
}

// Defaults that note, at each write, how many messages the brightness client had received.
class WriteOrderDefaults final : public platform::UserDefaults {
public:
    explicit WriteOrderDefaults(sim::SimulatedMac& mac)
        : m_mac(mac)
    {}
    QVariant object(const QString& key) const override { return m_mac.defaults().object(key); }
    void set(const QString& key, const QVariant& value) override
    {
        // Only writes of the level are noted; other settings pass through without an entry, so the
        // test can expect exactly one.
        if (key == keys::kLevel)
            messagesAtLevelWrite.push_back(m_mac.messages().size());
        m_mac.defaults().set(key, value);
    }
    void remove(const QString& key) override { m_mac.defaults().remove(key); }

    std::vector<std::size_t> messagesAtLevelWrite;

private:
    sim::SimulatedMac& m_mac;
};

TEST(ControllerTest, LevelIsStoredBeforeAnyCommandIsSent)
{
    // Off, a sub-minimum level and a standard level, as each sends different commands.
    for (const int level : {0, 5, 20}) {
        SCOPED_TRACE(level);
        Rig rig;
        WriteOrderDefaults defaults(rig.mac);
        rig.build(Driver::Scripted, &defaults);
        // Building the controller may already have sent messages. The count noted at the write
        // must equal this one, and the larger count at the end shows that commands did follow.
        const std::size_t before = rig.mac.messages().size();
        rig.controller().setLevel(level);
        ASSERT_EQ(defaults.messagesAtLevelWrite.size(), 1u);
        EXPECT_EQ(defaults.messagesAtLevelWrite[0], before);
        EXPECT_GT(rig.mac.messages().size(), before);
    }
}

TEST(ControllerTest, WithoutTheFadingSetASubMinimumLevelIsTheSystemMinimumSteadily)
{
    // Every hold reversal would be a jump: 3 s dark, then a flash of the system minimum.
    const int systemMinimum =
        static_cast<int>(std::lround(960 * static_cast<double>(SubMinimumTechnique::kMacOSMin)));
    std::vector<WayIntoFive> ways = waysIntoLevelFive(1);
    ways.push_back({"back from inactivity", [](Rig& r) {
                        r.mac.defaults().set(keys::kIdleOffTimeout, 5.0);
                        r.controller().idleMonitor()->settingsChanged(true);
                        r.controller().setLevel(5);
                        // One second past the 5 s timeout, so the keys have gone dark; the key
                        // press then has to bring back level 5 at the steady system minimum.
                        r.advance(6);
                        ASSERT_TRUE(r.controller().isIdleOff());
                        r.mac.pressKey();
                        r.advance(0.1);
                        ASSERT_FALSE(r.controller().isIdleOff());
                        r.mac.defaults().set(keys::kIdleOffTimeout,
                                             0.0); // stays lit for the minute
                        r.controller().idleMonitor()->settingsChanged(true);
                    }});
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Rig rig;
        // Takes away only the message that sets a brightness with a fade speed, and does so before
        // build().
        rig.mac.faults().missingMessages = {
            QStringLiteral("setBrightness:fadeSpeed:commit:forKeyboard:")};
        rig.build(Driver::Simulated);
        // A sub-minimum level must tell the user about its limitation, while standard level 11 has
        // none. The rig with fading at the end shows that level 5 has none there either.
        EXPECT_FALSE(rig.controller().levelLimitation(5).isEmpty());
        EXPECT_TRUE(rig.controller().levelLimitation(11).isEmpty());
        way.reach(rig);
        EXPECT_EQ(rig.controller().currentLevel(), 5);
        EXPECT_TRUE(rig.controller().isActive());
        // No poll and no hold timer: without fades the level is set once and left alone.
        EXPECT_TRUE(rig.controllerTimers().empty());
        int off = 0;
        for (int i = 0; i < 600; ++i) { // a minute
            rig.advance(0.1);
            if (rig.mac.highPeriod() != systemMinimum)
                ++off;
        }
        EXPECT_EQ(off, 0) << "samples away from the system minimum";
    }

    Rig fading;
    fading.build(Driver::Simulated);
    EXPECT_TRUE(fading.controller().levelLimitation(5).isEmpty());
}

TEST(ControllerTest, ANormalLaunchLeavesTheBacklightAsTheSystemHasIt)
{
    Rig rig;
    rig.mac.defaults().set(keys::kLevel, 7); // left by an earlier run
    rig.mac.defaults().set(keys::kIdleOffTimeout, 5.0);
    rig.build(Driver::Simulated);
    // Long past the 5 s idle timeout. With the level still 0 the idle monitor is not watching, so
    // neither the stored level nor the timeout leads to a command.
    rig.advance(120);
    const auto& c = rig.controller();
    EXPECT_EQ(c.currentLevel(), 0);
    EXPECT_FALSE(c.isActive());
    EXPECT_FALSE(c.isIdleOff());
    EXPECT_FALSE(c.idleMonitor()->isWatching());
    EXPECT_TRUE(commandNames(rig.mac).isEmpty());
    EXPECT_TRUE(rig.controllerTimers().empty());
}

TEST(ControllerTest, WithoutTheBrightnessServiceNoLevelCanBeSet)
{
    Rig rig;
    rig.mac.faults().frameworkMissing = true;
    rig.build();
    EXPECT_EQ(rig.controller().activeBackendName(), QStringLiteral("None"));
    rig.controller().setLevel(5);
    // Resuming must not bring the level back either, as the refused setLevel() left nothing to
    // resume.
    rig.controller().resumeFromSleep();
    rig.advance(5);
    EXPECT_EQ(rig.controller().currentLevel(), 0);
    EXPECT_FALSE(rig.controller().isActive());
    // The refused level is not stored, so the settings never claim a level that was not applied.
    EXPECT_FALSE(rig.mac.defaults().contains(keys::kLevel));
    EXPECT_TRUE(rig.mac.messages().empty());
    EXPECT_TRUE(rig.controllerTimers().empty());
}

TEST(ControllerTest, ObservablePropertiesAnnounceOnlyRealChanges)
{
    Rig rig;
    rig.build();
    auto& c = rig.controller();
    EXPECT_EQ(c.activeBackendName(), QStringLiteral("CoreBrightness"));
    EXPECT_EQ(c.lastActiveLevel(), 1); // the power toggle's first use turns on level 1

    int level = 0, active = 0, lastActive = 0, backend = 0, idle = 0, sleep = 0;
    QObject::connect(&c, &KeyboardBrightnessController::currentLevelChanged, [&] { ++level; });
    QObject::connect(&c, &KeyboardBrightnessController::isActiveChanged, [&] { ++active; });
    QObject::connect(&c, &KeyboardBrightnessController::lastActiveLevelChanged,
                     [&] { ++lastActive; });
    QObject::connect(&c, &KeyboardBrightnessController::activeBackendNameChanged,
                     [&] { ++backend; });
    QObject::connect(&c, &KeyboardBrightnessController::isIdleOffChanged, [&] { ++idle; });
    QObject::connect(&c, &KeyboardBrightnessController::isSuspendedForSleepChanged,
                     [&] { ++sleep; });

    // From 0 the level really changes three times (5, 7, 0), the active state twice (on, off) and
    // the last active level twice (1 to 5, 5 to 7). The repeated 5 and 0 must stay silent, and
    // going to 0 leaves the last active level at 7.
    for (const int l : {5, 5, 7, 0, 0})
        c.setLevel(l);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(active, 2);
    EXPECT_EQ(lastActive, 2);
    EXPECT_EQ(c.lastActiveLevel(), 7);
    EXPECT_EQ(backend, 0);
    EXPECT_EQ(idle, 0);
    EXPECT_EQ(sleep, 0);
}

TEST(ControllerTest, DestroyingTheControllerStopsEverythingAndReleasesItsResources)
{
    Rig rig;
    rig.build(Driver::Simulated);
    rig.controller().setLevel(5);
    // Long enough for the controller to be well into its work, with a timer pending when it is
    // destroyed.
    rig.advance(5);
    rig.destroyController();
    // Marked after the destruction, so the trace would show only commands sent by something that
    // outlived the controller.
    rig.mark();
    rig.advance(60);
    EXPECT_TRUE(rig.trace().isEmpty());
    EXPECT_TRUE(rig.mac.scheduler().pendingTimers().empty());
    EXPECT_EQ(rig.mac.outstandingHandles(), 0);
    EXPECT_EQ(rig.mac.openConnections(), 0);
    // Zero outstanding handles alone could hide a double release; this counts releases of handles
    // that were not held.
    EXPECT_EQ(rig.mac.invalidReleases(), 0);
    EXPECT_EQ(rig.mac.liveClients(), 0);
    EXPECT_FALSE(rig.mac.isFrameworkOpen());
    // The framework must be closed last, after the final message to the client.
    EXPECT_EQ(rig.mac.messagesAfterFrameworkClosed(), 0);
}

TEST(ControllerTest, OnTheSimulatedBacklightEveryLevelIsCaughtAndHeldNearItsTarget)
{
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        Rig rig;
        rig.build(Driver::Simulated);
        rig.controller().setLevel(level);
        const int target = level + 2;
        double caughtAt = -1;
        for (int i = 0; i < 1000 && caughtAt < 0; ++i) { // the slow climb takes seconds
            rig.advance(0.01);
            // This command starts the first downward half, so its appearance in the trace is the
            // moment of the catch. The loop allows 10 s for it.
            if (rig.names().contains(QStringLiteral("set(0, 500000)")))
                caughtAt = i * 0.01;
        }
        ASSERT_GE(caughtAt, 0) << "never caught";
        int lowest = rig.mac.highPeriod(), highest = lowest;
        // Samples a full minute of the hold every 0.01 s, which covers many reversals and catches
        // short excursions that sparser samples could miss.
        for (int i = 0; i < 6000; ++i) {
            rig.advance(0.01);
            lowest = std::min(lowest, rig.mac.highPeriod());
            highest = std::max(highest, rig.mac.highPeriod());
        }
        // A hold that stopped reversing would drift to dark or up to the system minimum.
        EXPECT_GE(lowest, target - 3);
        EXPECT_LE(highest, target + 3);
    }
}

// Turning off from a bright level and picking a sub-minimum level at once: the fade to dark
// still runs when the delayed start comes, and a climb started then would be caught far
// above the target.
TEST(ControllerTest, SubMinimumLevelRightAfterTurningOffWaitsForDarkBeforeClimbing)
{
    struct Case {
        const char* name;
        int brightLevel;
        double gap; // seconds between turning off and picking the level
    };
    const Case cases[] = {{"from full, at once", 26, 0.0},
                          {"from 13, after 0.1 s", 13, 0.1},
                          {"from 20, after 1 s", 20, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.build(Driver::Simulated);
        rig.controller().setLevel(c.brightLevel);
        rig.advance(5);
        rig.controller().setLevel(0);
        rig.advance(c.gap);
        rig.mark();
        // Level 10 has the highest target in the zone, 12.
        rig.controller().setLevel(10);
        rig.advance(30);
        EXPECT_NEAR(rig.mac.highPeriod(), 12, 3) << "held far from the target";
        // The climb itself starts only from darkness.
        const QStringList names = rig.names();
        // Searches only the trace since the mark, so the slow climb found here belongs to the
        // newly picked level: it was reached through darkness and not by a fast climb.
        const auto climb = names.indexOf(QStringLiteral("set(0.022, 20000)"));
        ASSERT_GE(climb, 0);
    }
}

// A level applied again while the previous change is still on its way to dark (a wake's
// second resume does exactly that): the backlight is above the target, so a fast climb
// would be caught at once too bright.
TEST(ControllerTest, LevelAppliedAgainBeforeItReachedDarkStillSettlesOnItsTarget)
{
    Rig rig;
    rig.build(Driver::Simulated);
    rig.controller().setLevel(10);
    rig.advance(30);
    ASSERT_NEAR(rig.mac.highPeriod(), 12, 2);
    rig.controller().setLevel(3);
    rig.advance(0.05);
    // Makes sure the case is the intended one: 0.05 s into the fade from target 12 the light must
    // still be clearly above level 3's target of 5.
    ASSERT_GT(rig.mac.highPeriod(), 5 + SubMinimumTechnique::kHoldBreathing);
    // The previous level is now 3 as well, so by levels alone this looks like the same held level
    // applied again, for which a fast climb would do. The light itself is still too high for that.
    rig.controller().setLevel(3);
    rig.advance(15); // through darkness and the slow climb; a hold caught too high takes minutes
    EXPECT_NEAR(rig.mac.highPeriod(), 5, 2);
}

} // namespace
} // namespace vespera
