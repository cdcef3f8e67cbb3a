#include "ControllerRig.h"
#include "common/QtPrinters.h"
#include "engine/IdleOffMonitor.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/SubMinimumTechnique.h"
#include "platform/DefaultsKeys.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace vespera {
namespace {

using Driver = ControllerRig::Driver;
using Rig = ControllerRig;

constexpr double kIdleTimeout = 30;
// Going dark takes two steps, 0.022 and then 0. Sleep sends the same pair and then also ends the
// suspension of idle dimming.
const QStringList kFadesToDark{"set(0.022, 350)", "set(0, 350)"};
const QStringList kSleepCommands{"set(0.022, 350)", "set(0, 350)", "suspendIdleDimming(false)"};
// Levels above 10 fit (level - 10) / 16 here: 20 gives 0.625 and 22 gives 0.75. The first two
// commands belong to entering from an inactive state; a wake from idle sends the last one alone.
const QStringList kLightLevel20{"suspendIdleDimming(true)", "autoBrightness(false)",
                                "set(0.625, 350)"};

// A rig whose backlight goes off after 30 s without input.
class IdleRig : public Rig {
public:
    // The base constructor has stored a timeout of 0, so the 30 s must replace it before build()
    // creates the controller.
    explicit IdleRig(Driver which = Driver::Simulated)
    {
        mac.defaults().set(keys::kIdleOffTimeout, kIdleTimeout);
        build(which);
    }
    // Goes half a second past the timeout. The return type has to be void for ASSERT_TRUE to
    // compile.
    void goIdle()
    {
        advance(kIdleTimeout + 0.5);
        ASSERT_TRUE(controller().isIdleOff());
    }
};

TEST(ControllerIdleTest, StandardLevelFadesOutSlowlyAndComesBackAtOnce)
{
    IdleRig rig;
    rig.controller().setLevel(20);
    rig.mark();
    rig.advance(kIdleTimeout + 0.5);
    EXPECT_EQ(rig.trace(), QStringList{"30.000 set(0, 1000)"});
    EXPECT_TRUE(rig.controller().isIdleOff());
    // Idle-off keeps the controller active and its level at 20, and that is the level the key
    // press below brings back.
    EXPECT_TRUE(rig.controller().isActive());
    EXPECT_EQ(rig.controller().currentLevel(), 20);

    rig.mark();
    rig.mac.pressKey();
    rig.advance(0.1);
    EXPECT_EQ(rig.names(), QStringList{"set(0.625, 350)"});
    EXPECT_FALSE(rig.controller().isIdleOff());
    EXPECT_TRUE(rig.controller().idleMonitor()->isWatching());
    EXPECT_FALSE(rig.controller().idleMonitor()->isDark());
}

TEST(ControllerIdleTest, SubMinimumLevelStopsItsHoldAndClimbsBackOnActivity)
{
    IdleRig rig;
    rig.controller().setLevel(4);
    rig.advance(5);
    ASSERT_TRUE(rig.technique().hasHoldSource());
    rig.mark();
    // Idle-off falls 25 s after the mark, because 5 s had already passed. The hold may send
    // commands of its own until then, so only the last two are compared.
    rig.advance(kIdleTimeout);
    ASSERT_TRUE(rig.controller().isIdleOff());
    ASSERT_GE(rig.names().size(), 2);
    EXPECT_EQ(rig.names().mid(rig.names().size() - 2), kFadesToDark);
    EXPECT_FALSE(rig.technique().hasHoldSource());
    EXPECT_FALSE(rig.technique().hasTransitionTimer());

    // Gives the fade time to reach full dark, so that the climb below starts from 0.
    rig.advance(5);
    EXPECT_EQ(rig.mac.highPeriod(), 0);
    rig.mark();
    rig.mac.pressKey();
    rig.advance(2);
    // The first command starts the climb; the second is the catch, a very slow fall that begins
    // the hold.
    ASSERT_EQ(rig.names(), (QStringList{"set(0.022, 1000)", "set(0, 500000)"}));
    const auto commands = rig.mac.brightnessCommands();
    // The catch can only happen on a poll, so the climb must last a whole number of 4 ms ticks:
    // 0.048 s would be 12 ticks, while 0.050 s would be 12.5 and fail.
    const double climb = commands.back().time - commands[commands.size() - 2].time;
    const double ticks = climb / SubMinimumTechnique::kWakeClimbPollInterval;
    EXPECT_NEAR(ticks, std::round(ticks), 1e-6) << "caught off the 4 ms grid";
    // The target lies two above the level: 4 + 2 = 6.
    EXPECT_EQ(rig.technique().targetPWM(), 6);
    EXPECT_TRUE(rig.technique().hasHoldSource());
    EXPECT_EQ(rig.technique().holdDirection(), FadeDirection::down);
    EXPECT_NEAR(rig.mac.highPeriod(), 6, 2);
}

// holdAt(4) leaves the scripted reading at 6, the target, even while the keys are meant to be
// dark. The very first check of the climb therefore catches it, and both commands must carry the
// same time.
TEST(ControllerIdleTest, WakeClimbChecksAtOnce)
{
    IdleRig rig(Driver::Scripted);
    rig.holdAt(4);
    rig.goIdle();
    rig.mark();
    rig.mac.pressKey();
    rig.advance(0.1);
    const QStringList trace = rig.trace();
    ASSERT_EQ(trace.size(), 2);
    EXPECT_EQ(trace[0].section(' ', 0, 0), trace[1].section(' ', 0, 0));
    EXPECT_EQ(trace[1].section(' ', 1), QStringLiteral("set(0, 500000)"));
}

TEST(ControllerIdleTest, BackFromAShortInactivityTheLevelRisesToItsTargetFromBelow)
{
    // Full brightness, off, then level 7 at once: the fade out still runs when a short
    // timeout turns the keys off, and the first key comes while it runs.
    Rig rig;
    // Input comes at 1.9 s, level 0 at 3.8 s and level 7 at 3.85 s. The last wait ends at 6.05 s,
    // 2.2 s after the last change and so past the 2 s timeout.
    rig.mac.defaults().set(keys::kIdleOffTimeout, 2.0);
    rig.build(Driver::Simulated);
    rig.controller().setLevel(26);
    rig.advance(1.9); // stays lit: the timeout counts from here
    rig.mac.pressKey();
    rig.advance(1.9);
    rig.controller().setLevel(0);
    rig.advance(0.05);
    rig.controller().setLevel(7);
    rig.advance(2.2);
    ASSERT_TRUE(rig.controller().isIdleOff());
    const int target = 7 + SubMinimumTechnique::kPwmTargetOffset;
    ASSERT_GT(rig.mac.highPeriod(), 3 * target) << "the scene needs the fade out still running";

    // The light when each hold starts: a catch must be a rise to the target, not a fall.
    std::vector<double> lightAtCatch;
    // Zero differs from the hold speed, so a catch that comes as the first message is recorded
    // too.
    qint64 previousSpeed = 0;
    // Runs for each message as it is sent, which is the moment the light has to be sampled. It
    // refers to locals of this test and is removed once the typing ends.
    const int observer = rig.mac.addMessageObserver([&](const sim::SentMessage& m) {
        if (m.arguments.size() < 2)
            return;
        const qint64 speed = m.arguments.value(1).toLongLong();
        // A hold's first fall follows a climb; its later ones follow the hold's own rise.
        if (m.arguments.value(0).toFloat() == 0.0f &&
            speed == SubMinimumTechnique::kHoldFadeSpeed &&
            previousSpeed != SubMinimumTechnique::kHoldFadeSpeed)
            lightAtCatch.push_back(960 * static_cast<double>(rig.mac.brightness()));
        previousSpeed = speed;
    });
    rig.mac.pressKey();
    // A key each second stays inside the 2 s timeout, so the keys do not go dark again.
    for (int i = 0; i < 20; ++i) { // typing for 20 s
        rig.advance(1);
        rig.mac.pressKey();
    }
    rig.mac.removeMessageObserver(observer);
    // Without a recorded catch the loop below would pass having checked nothing.
    ASSERT_FALSE(lightAtCatch.empty());
    for (const double light : lightAtCatch)
        EXPECT_LE(light, target + SubMinimumTechnique::kHoldBreathing) << "caught from above";
    EXPECT_NEAR(rig.mac.highPeriod(), target, SubMinimumTechnique::kHoldBreathing);
    EXPECT_TRUE(rig.technique().hasHoldSource());
}

// Waits five timeouts, 150 s, at level 0: with nothing lit, the timeout must neither send a
// command nor set the idle state.
TEST(ControllerIdleTest, NothingGoesOffWhileTheBacklightIsOff)
{
    IdleRig rig;
    rig.mark();
    rig.advance(5 * kIdleTimeout);
    EXPECT_TRUE(rig.trace().isEmpty());
    EXPECT_FALSE(rig.controller().isIdleOff());
}

TEST(ControllerIdleTest, ANewLevelWhileDarkIsLitAtOnce)
{
    IdleRig rig;
    rig.controller().setLevel(20);
    rig.goIdle();
    rig.mark();
    rig.controller().setLevel(22);
    // No time passes after setLevel(), so the idle state has to end within the call itself.
    EXPECT_FALSE(rig.controller().isIdleOff());
    EXPECT_EQ(rig.names().last(), QStringLiteral("set(0.75, 350)"));
}

TEST(ControllerIdleTest, IdleSettingsChangeWakesWhenTheTimeoutBecomesZero)
{
    IdleRig rig;
    rig.controller().setLevel(20);
    rig.goIdle();
    rig.mark();
    rig.mac.defaults().set(keys::kIdleOffTimeout, 0.0);
    // The wake is expected inside this call, with no advance() before the checks.
    rig.controller().idleMonitor()->settingsChanged(true);
    EXPECT_FALSE(rig.controller().isIdleOff());
    EXPECT_EQ(rig.names(), QStringList{"set(0.625, 350)"});
}

TEST(ControllerIdleTest, AnInactivitySettingChangedByTheUserCountsAsActivity)
{
    IdleRig rig;
    rig.controller().setLevel(20);
    rig.mark();
    rig.advance(20);
    rig.controller().idleMonitor()->settingsChanged(true);
    rig.advance(kIdleTimeout + 1);
    // The change at 20 s restarts the count, so the fade comes at 20 + 30 = 50 s and not at 30 s.
    EXPECT_EQ(rig.trace(), QStringList{"50.000 set(0, 1000)"});
}

// `before` brings a fresh rig to its starting state; the two lists are the commands expected from
// suspending and from resuming.
struct SleepCase {
    const char* name;
    std::function<void(IdleRig&)> before;
    QStringList onSleep;
    QStringList onResume;
};

TEST(ControllerSleepTest, SleepLetsGoOfTheBacklightOnceAndResumeAppliesTheLevel)
{
    const SleepCase cases[] = {
        {"off", [](IdleRig&) {}, {}, {}},
        {"standard level", [](IdleRig& r) { r.controller().setLevel(20); }, kSleepCommands,
         kLightLevel20},
        {"held sub-minimum level",
         [](IdleRig& r) {
             r.controller().setLevel(5);
             r.advance(5);
         },
         kSleepCommands,
         {"suspendIdleDimming(true)", "autoBrightness(false)", "set(0.022, 350)"}},
        {"dark for inactivity",
         [](IdleRig& r) {
             r.controller().setLevel(20);
             r.goIdle();
         },
         kSleepCommands, kLightLevel20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IdleRig rig;
        c.before(rig);
        auto& controller = rig.controller();
        const bool wasActive = controller.isActive();
        // Read before suspending, because sleep clears the active state but must keep the level
        // for the resume.
        const int level = controller.currentLevel();

        rig.mark();
        controller.suspendForSleep();
        controller.suspendForSleep(); // a second notification finds the flag set
        EXPECT_EQ(rig.names(), c.onSleep);
        // A backlight that was off is not marked as suspended, so the resume has nothing to bring
        // back and sends nothing.
        EXPECT_EQ(controller.isSuspendedForSleep(), wasActive);
        EXPECT_FALSE(controller.isActive());
        EXPECT_FALSE(controller.isIdleOff());
        EXPECT_EQ(controller.currentLevel(), level);
        EXPECT_FALSE(controller.idleMonitor()->isWatching());
        EXPECT_TRUE(rig.controllerTimers().empty());
        if (wasActive) {
            EXPECT_FALSE(rig.mac.isIdleDimmingSuspended());
        }

        // Twice the idle timeout passes asleep. A controller that was dark for inactivity must
        // still come back lit, not dark.
        rig.advance(60);
        rig.mark();
        controller.resumeFromSleep();
        EXPECT_EQ(rig.names(), c.onResume);
        EXPECT_FALSE(controller.isSuspendedForSleep());
        EXPECT_EQ(controller.isActive(), wasActive);
        EXPECT_EQ(controller.idleMonitor()->isWatching(), wasActive);
    }
}

TEST(ControllerSleepTest, TheSecondResumeOfAWakeAppliesTheLevelAgain)
{
    IdleRig rig;
    rig.controller().setLevel(20);
    rig.controller().suspendForSleep();
    rig.mark();
    rig.controller().resumeFromSleep();
    int activeChanges = 0;
    QObject::connect(&rig.controller(), &KeyboardBrightnessController::isActiveChanged,
                     [&] { ++activeChanges; });
    rig.controller().resumeFromSleep();
    EXPECT_EQ(rig.names(), kLightLevel20 + kLightLevel20);
    EXPECT_TRUE(rig.controller().isActive());
    // Lit before and after: nothing to announce (the sleep delay would be let go and taken
    // again for nothing).
    EXPECT_EQ(activeChanges, 0);
}

// `level` is what the relaunch asks for; `currentLevel` is what the controller reports afterwards.
struct RestoreCase {
    bool displayAsleep;
    int level;
    int currentLevel;
    bool active;
    bool suspended;
    QStringList commands;
};

TEST(ControllerRestoreTest, RelaunchRestoresTheLevelOrWaitsForTheScreen)
{
    const QStringList enter4{"suspendIdleDimming(true)", "autoBrightness(false)", "set(0.022, 350)",
                             "set(0, 350)"};
    // A level outside 0 to 26 is ignored here, leaving 0, whereas setLevel() clamps: 27 restores
    // as off, but setLevel(27) would give 26.
    const RestoreCase cases[] = {
        {false, 4, 4, true, false, enter4}, {false, 20, 20, true, false, kLightLevel20},
        {true, 4, 4, false, true, {}},      {true, 20, 20, false, true, {}},
        {false, 0, 0, false, false, {}},    {true, 0, 0, false, false, {}},
        {false, 27, 0, false, false, {}},   {false, -2, 0, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << (c.displayAsleep ? " asleep" : ""));
        Rig rig;
        // The display has to be asleep before the restore, which decides between lighting the
        // level and keeping it for later.
        if (c.displayAsleep)
            rig.mac.sleepDisplay();
        rig.build();
        rig.controller().restoreAfterRelaunch(c.level);
        EXPECT_EQ(rig.names(), c.commands);
        EXPECT_EQ(rig.controller().currentLevel(), c.currentLevel);
        // With no level restored, the last active level is 1, not 0.
        EXPECT_EQ(rig.controller().lastActiveLevel(), c.currentLevel > 0 ? c.currentLevel : 1);
        EXPECT_EQ(rig.controller().isActive(), c.active);
        EXPECT_EQ(rig.controller().isSuspendedForSleep(), c.suspended);
        // A level that waits for the screen is not yet in the defaults; it is stored once it is
        // applied.
        EXPECT_EQ(rig.mac.defaults().contains(keys::kLevel), c.active);
    }
}

TEST(ControllerRestoreTest, ALevelKeptForTheScreenIsEnteredFromDarkOnResume)
{
    Rig rig;
    rig.mac.sleepDisplay();
    rig.build();
    rig.controller().restoreAfterRelaunch(4);
    rig.mac.wakeDisplay();
    // A reading of 2 is below the target of 6, so the climb is not caught during this test.
    rig.reading(2);
    rig.mark();
    rig.controller().resumeFromSleep();
    // Ends just after the climb starts at 0.4 s, so the trace holds the way down to dark and the
    // first command up.
    rig.advance(0.42);
    EXPECT_EQ(rig.trace(), (QStringList{"0.000 suspendIdleDimming(true)",
                                        "0.000 autoBrightness(false)", "0.000 set(0.022, 350)",
                                        "0.000 set(0, 350)", "0.400 set(0.022, 20000)"}));
    EXPECT_EQ(rig.mac.defaults().integerValue(keys::kLevel), 4);
}

// The states of the controller and what each allows, checked after every step of a long,
// seeded mix of everything the program and the person can do: levels from every zone,
// sleeps, wakes, keystrokes, settings changes and idle periods, at odd moments.
TEST(ControllerInvariantTest, StateStaysConsistentAcrossAnyMixOfOperations)
{
    Rig rig;
    rig.mac.defaults().set(keys::kIdleOffTimeout, 5.0);
    rig.build(Driver::Simulated);
    auto& c = rig.controller();
    // The fixed seed repeats the same run with the same standard library, so the step number in a
    // failure is enough to find it again.
    std::mt19937 random(20240611);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // One wait in four lasts 4 to 8 s, around the 5 s timeout; the others last at most 0.9 s.
    const auto wait = [&] {
        // Mostly short waits that land inside climbs and holds, sometimes long enough to go
        // idle.
        return pick(0, 3) == 0 ? 4.0 + pick(0, 4000) / 1000.0 : pick(0, 900) / 1000.0;
    };

    // Input, or a settings change by the user, that the idle-off poll may not have seen yet.
    bool unseenActivity = false;
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        // Out of ten draws, four set a level, one suspends, two resume, two press a key and one
        // reports changed settings.
        switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            // Reaches two past each end of the range to exercise the clamping: -2 becomes 0 and 28
            // becomes 26.
            const int requested = pick(-2, 28);
            c.setLevel(requested);
            const int level = std::clamp(requested, 0, 26);
            ASSERT_EQ(c.currentLevel(), level);
            ASSERT_EQ(c.isActive(), level > 0);
            ASSERT_FALSE(c.isIdleOff());
            // Setting a level also ends a sleep suspension, even when that level is 0.
            ASSERT_FALSE(c.isSuspendedForSleep());
            if (level > 0) {
                ASSERT_EQ(c.lastActiveLevel(), level);
            }
            break;
        }
        case 4:
            c.suspendForSleep();
            break;
        case 5:
        case 6:
            c.resumeFromSleep();
            break;
        case 7:
        case 8:
            rig.mac.pressKey();
            unseenActivity = true;
            break;
        case 9:
            c.idleMonitor()->settingsChanged(true);
            unseenActivity = true;
            break;
        }

        // Judged before the wait, from the state the operation left. A dark controller with unseen
        // input may wake during the wait, so it is not counted as quiet. The mark follows the
        // operation, which keeps its own commands out of the check.
        const bool quiet = !c.isActive() || (c.isIdleOff() && !unseenActivity);
        rig.mark();
        const double waited = wait();
        rig.advance(waited);
        // More than two poll intervals must contain a poll, so the input has been noticed by then.
        // After a shorter wait the flag stays set, and the next step remains lenient.
        if (waited > 2 * IdleOffMonitor::kDarkPollInterval)
            unseenActivity = false;
        if (quiet) {
            // Nothing drives the backlight while it is off, let go of or dark for inactivity.
            ASSERT_TRUE(rig.names().isEmpty()) << rig.names().join(", ").toStdString();
        }

        const int level = c.currentLevel();
        ASSERT_GE(level, 0);
        ASSERT_LE(level, 26);
        ASSERT_GE(c.lastActiveLevel(), 1);
        ASSERT_LE(c.lastActiveLevel(), 26);
        // A missing key counts as level 0. The stored level must match even during sleep, when the
        // controller is inactive but keeps its level.
        ASSERT_EQ(rig.mac.defaults().integerValue(keys::kLevel).value_or(0), level);
        const bool timers = rig.technique().isBusy();
        ASSERT_EQ(c.idleMonitor()->isWatching(), c.isActive());
        if (c.isSuspendedForSleep()) {
            ASSERT_FALSE(c.isActive());
            ASSERT_FALSE(c.isIdleOff());
        }
        if (c.isIdleOff()) {
            ASSERT_TRUE(c.isActive());
        }
        // Levels above 10 need no timer once set, while a lit level from 1 to 10 must have a
        // transition or a hold running at every step.
        if (!c.isActive() || c.isIdleOff() || level > 10) {
            ASSERT_FALSE(timers);
        } else {
            ASSERT_TRUE(timers) << "a sub-minimum level with neither a transition nor a hold";
        }
    }
}

} // namespace
} // namespace vespera
