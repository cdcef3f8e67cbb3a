#include "engine/RawLevelTechnique.h"

#include "FakeMachine.h"
#include "engine/IdleOffMonitor.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/RawLevelMap.h"
#include "platform/DefaultsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/Settings.h"
#include "platform/sim/VirtualScheduler.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace vespera {
namespace {

// Levels 11 to 26 take (level - 10) / 16 of the maximum, rounded: at 255, level 18 is 8/16, or
// 127.5, which becomes 128. Levels 1 to 10 share what lies below that, and a lit level never falls
// under raw 1, even where the maximum is 1.
TEST(RawLevelMapTest, EachLevelIsItsShareOfTheRangeAndLitLevelsStayLit)
{
    struct Case {
        int max;
        int level;
        int raw;
    };
    const std::vector<Case> cases = {
        {1, 0, 0},    {1, 1, 1},     {1, 11, 1},     {1, 26, 1},     {2, 1, 1},
        {2, 11, 1},   {2, 21, 1},    {2, 22, 2},     {2, 26, 2},     {3, 11, 1},
        {3, 17, 1},   {3, 18, 2},    {3, 23, 2},     {3, 24, 3},     {3, 26, 3},
        {100, 1, 1},  {100, 10, 1},  {100, 11, 6},   {100, 12, 13},  {100, 26, 100},
        {255, 1, 1},  {255, 3, 1},   {255, 4, 2},    {255, 7, 2},    {255, 8, 3},
        {255, 10, 3}, {255, 11, 16}, {255, 18, 128}, {255, 25, 239}, {255, 26, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RawLevelMap(c.max).raw(c.level), c.raw)
            << "max " << c.max << " level " << c.level;

    for (int max : {1, 2, 3, 100, 255}) {
        const RawLevelMap map(max);
        for (int level = 1; level <= 26; ++level) {
            EXPECT_GE(map.raw(level), map.raw(level - 1)) << "max " << max << " level " << level;
            EXPECT_GE(map.raw(level), 1);
            EXPECT_LE(map.raw(level), max);
        }
    }
}

// A step goes to the next level whose raw value differs. At 255, levels 1 to 3 all give 1, so up
// from 1 lands on 4, and down from 4 lands on 3, the top of the lower group. Where no other value
// lies that way the level itself comes back, as for level 1 at maximum 1.
TEST(RawLevelMapTest, StepsSkipLevelsThatLookTheSame)
{
    struct Case {
        int max;
        int level;
        int direction;
        int next;
    };
    const std::vector<Case> cases = {
        {255, 0, +1, 1},   {255, 1, +1, 4},   {255, 4, -1, 3},   {255, 3, -1, 0},
        {255, 25, +1, 26}, {255, 26, +1, 26}, {255, 0, -1, 0},   {1, 1, +1, 1},
        {1, 26, -1, 0},    {2, 21, +1, 22},   {100, 10, +1, 11}, {100, 11, -1, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RawLevelMap(c.max).nextDistinctLevel(c.level, c.direction), c.next)
            << "max " << c.max << " from " << c.level << " direction " << c.direction;
}

TEST(RawLevelMapTest, ARawValueFoundOnTheDeviceReadsAsTheNearestLevel)
{
    const RawLevelMap map(255);
    EXPECT_EQ(map.nearestLevel(0), 0);
    EXPECT_EQ(map.nearestLevel(128), 18);
    EXPECT_EQ(map.nearestLevel(255), 26);
    EXPECT_EQ(map.nearestLevel(200), 23); // 0.784 of full light, nearest 13/16
    // The optional second argument is the level held now, and it wins when its raw value matches:
    // levels 1 to 3 all give 1 at 255, and 3 comes back because it was passed in.
    EXPECT_EQ(map.nearestLevel(1, 3), 3) << "a level that shows the value is kept";
    EXPECT_EQ(RawLevelMap(1).nearestLevel(1, 20), 20);
}

// The raw technique under the controller, on a fake LED and a virtual clock.
class RawLevelTechniqueTest : public ::testing::Test {
protected:
    // Sets up a new LED, technique and controller. The old controller goes first, then the
    // technique, because each works on the object below it and must not outlive it. The clock and
    // defaults survive, so a test that calls this in a loop carries its time and stored settings
    // along.
    void build(int max, int value = 0)
    {
        controller.reset();
        technique.reset();
        led = std::make_unique<FakeKeyboardBacklight>(max, value);
        technique = std::make_unique<RawLevelTechnique>(*led, clock);
        controller = std::make_unique<KeyboardBrightnessController>(
            platform::Platform{clock, clock, defaults, settings, power, input}, *technique);
    }
    // Timers other than the inactivity check the monitor keeps while lit.
    bool hasTimer() const
    {
        // The monitor's check is recognised as a one-shot timer with kCheckLeeway. A repeating
        // timer, or one with a different leeway, counts as something else still running, such as a
        // fade.
        for (const auto& timer : clock.pendingTimers())
            if (timer.interval || timer.leeway != IdleOffMonitor::kCheckLeeway)
                return true;
        return false;
    }

    sim::VirtualScheduler clock;
    platform::InMemoryUserDefaults defaults;
    platform::Settings settings{defaults};
    FakePowerEvents power;
    FakeIdleInput input;
    std::unique_ptr<FakeKeyboardBacklight> led;
    std::unique_ptr<RawLevelTechnique> technique;
    std::unique_ptr<KeyboardBrightnessController> controller;
};

TEST_F(RawLevelTechniqueTest, FadesEndOnTheExactValueWithOneWriteAtMostPerStepAndNoTimerLeft)
{
    struct Case {
        int max;
        int from;
        int to;
    };
    for (const Case c : {Case{255, 0, 18}, Case{255, 26, 11}, Case{3, 0, 26}, Case{100, 5, 20},
                         Case{255, 18, 0}}) {
        SCOPED_TRACE(testing::Message() << "max " << c.max << " " << c.from << " -> " << c.to);
        build(c.max);
        if (c.from > 0) {
            controller->setLevel(c.from);
            clock.advance(1);
        }
        led->writes.clear();
        const double start = clock.uptime();
        controller->setLevel(c.to);
        ASSERT_FALSE(led->writes.empty()) << "the first step goes out at once";
        double end = start;
        // Moves in 1 ms steps until the fade's timer is gone, which dates its end to about a
        // millisecond. The one-second limit stops the loop if a timer never goes away.
        while (hasTimer()) {
            clock.advance(0.001);
            end = clock.uptime();
            ASSERT_LT(end - start, 1.0);
        }
        const int target = technique->map().raw(c.to);
        EXPECT_EQ(led->writes.back(), target);
        EXPECT_EQ(led->value(), target);
        EXPECT_NEAR(end - start, RawLevelTechnique::kLevelChangeDuration, 0.05);
        const int from = technique->map().raw(c.from);
        // One write per raw step is the ceiling: at maximum 255, level 26 to 11 goes from 255 to
        // 16, so at most 239 writes.
        EXPECT_LE(led->writes.size(), static_cast<std::size_t>(std::abs(target - from)));
        for (std::size_t i = 1; i < led->writes.size(); ++i)
            EXPECT_NE(led->writes[i], led->writes[i - 1]);
        clock.advance(60);
        EXPECT_EQ(led->writes.back(), target) << "steady: nothing more is written";
    }
}

// The second setLevel arrives while the first fade is still running and has to replace it: if the
// first went on, the LED would end at 255 or a timer would remain.
TEST_F(RawLevelTechniqueTest, ALevelPickedMidFadeEndsOnItsOwnValue)
{
    build(255);
    controller->setLevel(26);
    clock.advance(0.1);
    controller->setLevel(12);
    clock.advance(1);
    EXPECT_EQ(led->value(), technique->map().raw(12));
    EXPECT_FALSE(hasTimer());
}

TEST_F(RawLevelTechniqueTest, TheKeysAreAdoptedAndNeverFought)
{
    build(255);
    controller->setLevel(18);
    clock.advance(1);
    const std::size_t writesBefore = led->writes.size();

    // 200 reads as level 23, whose own raw value is 207. The level is stored, but the LED keeps
    // 200; writing 207 back would override the keys.
    led->pressKeysTo(200);
    EXPECT_EQ(controller->currentLevel(), 23);
    EXPECT_TRUE(controller->isActive());
    EXPECT_EQ(defaults.integerForKey(keys::kLevel), 23);
    clock.advance(5);
    EXPECT_EQ(led->value(), 200) << "the keys' value is not rounded to the level's";
    EXPECT_EQ(led->writes.size(), writesBefore);

    led->pressKeysTo(0);
    EXPECT_EQ(controller->currentLevel(), 0);
    EXPECT_FALSE(controller->isActive());
    EXPECT_FALSE(controller->idleMonitor()->isWatching());
    clock.advance(5);
    EXPECT_EQ(led->writes.size(), writesBefore);
}

TEST_F(RawLevelTechniqueTest, LateAnswersToOurWritesAreNotAdopted)
{
    build(255);
    // Holds back the LED's answers to writes until releaseEchoes. Taken for key presses, they
    // would pull the level down to steps the fade has already passed.
    led->echoesHeld = true;
    controller->setLevel(26);
    clock.advance(1);
    // The answers arrive after the fade has ended.
    led->releaseEchoes();
    EXPECT_EQ(controller->currentLevel(), 26);
    EXPECT_EQ(led->value(), 255);

    // Answered mid-fade, a fade down runs to its end.
    controller->setLevel(11);
    clock.advance(0.1);
    // Answers for steps already written arrive while later steps are still to come; adopting one
    // would end the fade short of level 11.
    led->releaseEchoes();
    clock.advance(1);
    led->releaseEchoes();
    EXPECT_EQ(controller->currentLevel(), 11);
    EXPECT_EQ(led->value(), technique->map().raw(11));
}

// The keys (or another program) setting the LED to a value one of our fades wrote a moment
// ago: it is their change, not an echo of ours, whether or not our answers are in.
TEST_F(RawLevelTechniqueTest, TheKeysLandingOnAValueAFadeWroteAreAdopted)
{
    struct Case {
        const char* label;
        bool echoesHeld;
        bool midFade;
        // Which of the fade's writes so far the keys land on, counted back from the last.
        std::size_t fromLast;
    };
    for (const Case c :
         {Case{"the value just written, mid-fade", false, true, 0},
          Case{"an earlier step, mid-fade", false, true, 3},
          Case{"an earlier step, answers still on their way", true, true, 2},
          Case{"a step the finished fade passed", false, false, 5},
          Case{"a step of a finished fade, answers still on their way", true, false, 4}}) {
        SCOPED_TRACE(c.label);
        build(255);
        led->echoesHeld = c.echoesHeld;
        controller->setLevel(26);
        clock.advance(c.midFade ? 0.15 : 1);
        // Keeps the unsigned index below from wrapping past zero when the fade has made too few
        // writes.
        ASSERT_GT(led->writes.size(), c.fromLast);
        // With fromLast 0 the keys choose the value written last, so comparing values alone cannot
        // tell the press from an echo.
        const int keys = led->writes[led->writes.size() - 1 - c.fromLast];
        const std::size_t writesBefore = led->writes.size();

        led->pressKeysTo(keys);
        const int level = technique->map().nearestLevel(keys);
        EXPECT_EQ(controller->currentLevel(), level);
        EXPECT_EQ(technique->currentRaw(), keys);
        // Answers that come in afterwards are those of writes the keys came after.
        led->releaseEchoes();
        clock.advance(5);
        EXPECT_EQ(led->writes.size(), writesBefore) << "the keys are not fought";
        EXPECT_EQ(led->value(), keys);
        EXPECT_EQ(controller->currentLevel(), level);
        EXPECT_FALSE(hasTimer());
    }
}

// Adopting 100 and then ignoring the late answer would leave the level wrong, since the LED ended
// on the fade's write. The technique has to read the LED to learn which of the two came last.
TEST_F(RawLevelTechniqueTest, AWriteThatLandsAfterTheKeysIsReadBackNotGuessed)
{
    build(255);
    led->echoesHeld = true;
    controller->setLevel(26);
    clock.advance(0.15);
    const int inFlight = led->writes.back();
    led->pressKeysTo(100);
    ASSERT_EQ(controller->currentLevel(), technique->map().nearestLevel(100));

    // Our write was applied after the keys: the LED shows it, and so does the level.
    led->changeSilently(inFlight);
    led->releaseEchoes();
    EXPECT_EQ(technique->currentRaw(), inFlight);
    EXPECT_EQ(controller->currentLevel(), technique->map().nearestLevel(inFlight));
    clock.advance(5);
    EXPECT_EQ(led->value(), inFlight);
    EXPECT_FALSE(hasTimer());
}

TEST_F(RawLevelTechniqueTest, AnUnannouncedChangeIsReadBackWhenThePanelOpensAndBeforeIdleOff)
{
    build(255);
    defaults.set(keys::kIdleOffTimeout, 30.0);
    input.pushesResume = false;
    controller->setLevel(18);
    clock.advance(1);

    led->changeSilently(64);
    // 64 of 255 is about 4/16, which is level 14.
    controller->refreshFromDevice();
    EXPECT_EQ(controller->currentLevel(), 14);

    // Before going dark for inactivity: a device set to off by someone else stays off.
    led->changeSilently(0);
    const std::size_t writesBefore = led->writes.size();
    // 40 seconds go past the 30-second timeout. The LED is found at 0 by then, so level 0 is
    // adopted and no idle-off begins.
    clock.advance(40);
    EXPECT_EQ(controller->currentLevel(), 0);
    EXPECT_FALSE(controller->isIdleOff());
    EXPECT_EQ(led->writes.size(), writesBefore);
}

// A level found set elsewhere at the moment the timeout is reached restarts the inactivity
// count; the backlight and the monitor must agree afterwards, so that input always brings
// the light back.
TEST_F(RawLevelTechniqueTest, ALevelFoundAtTheTimeoutLeavesTheLightAndTheMonitorInStep)
{
    for (const bool pushesResume : {true, false}) {
        SCOPED_TRACE(pushesResume ? "pushed resume" : "polled");
        build(255);
        input.pushesResume = pushesResume;
        input.age = std::numeric_limits<double>::infinity();
        defaults.set(keys::kIdleOffTimeout, 30.0);
        controller->setLevel(18);
        clock.advance(1);

        led->changeSilently(64); // the desktop dims it, announcing nothing
        clock.advance(40);
        if (controller->isIdleOff()) {
            EXPECT_TRUE(controller->idleMonitor()->isDark()) << "dark, yet not watching for input";
        } else {
            EXPECT_EQ(led->value(), 64) << "lit, at the level set elsewhere";
        }

        // The person comes back and keeps typing: the light is on.
        input.resume();
        for (int i = 0; i < 40; ++i) {
            input.age = 0;
            clock.advance(1);
        }
        EXPECT_FALSE(controller->isIdleOff());
        EXPECT_EQ(controller->currentLevel(), 14);
        EXPECT_EQ(led->value(), technique->map().raw(14));
    }
}

// A driver that reports more than its maximum is read as lit at the maximum, once: it is not
// taken for a new level at every look, which would keep the keys from ever going dark.
TEST_F(RawLevelTechniqueTest, AReadingPastTheMaximumIsNotANewLevelEachTime)
{
    build(255);
    input.pushesResume = false;
    defaults.set(keys::kIdleOffTimeout, 30.0);
    controller->setLevel(26);
    clock.advance(1);
    led->changeSilently(300);
    controller->refreshFromDevice();
    EXPECT_EQ(controller->currentLevel(), 26);
    clock.advance(40);
    EXPECT_TRUE(controller->isIdleOff());
}

// An LED already lit at start (the keys before login, an instance that was killed): its level
// is shown from the start, and opening the panel, which reads the LED again, agrees. Nothing is
// written until a level is picked, and the next level goes on from there.
TEST_F(RawLevelTechniqueTest, AnLedLitBeforeStartShowsItsLevelWithoutAWrite)
{
    struct Case {
        int max;
        int raw;
        int level;
    };
    // 2 of 255 is shown by levels 4 to 7 and reads as 6. 5 of 9 is 0.556, nearest 9/16, which is
    // level 19. 7 with a maximum of 3 is out of range and counts as 3, level 26.
    for (const Case c : {Case{255, 0, 0}, Case{255, 128, 18}, Case{255, 200, 23}, Case{255, 2, 6},
                         Case{9, 5, 19}, Case{1, 1, 26}, Case{3, 7, 26}}) {
        SCOPED_TRACE(testing::Message() << "max " << c.max << " lit at " << c.raw);
        build(c.max, c.raw);
        const int shown = std::min(c.raw, c.max);
        EXPECT_EQ(controller->currentLevel(), c.level);
        EXPECT_EQ(controller->isActive(), c.level > 0) << "a lit LED is not offered as off";
        if (c.level > 0) {
            EXPECT_EQ(controller->lastActiveLevel(), c.level);
        }
        EXPECT_EQ(controller->idleMonitor()->isWatching(), c.level > 0);

        controller->refreshFromDevice();
        clock.advance(5);
        EXPECT_EQ(controller->currentLevel(), c.level) << "the panel shows the same";
        EXPECT_EQ(led->writeCalls(), 0);
        EXPECT_EQ(led->value(), c.raw);

        const int next = controller->nextDistinctLevel(c.level, +1);
        // Level 26 has no brighter level to fade to, so those cases end here.
        if (next == c.level)
            continue;
        controller->setLevel(next);
        ASSERT_FALSE(led->writes.empty());
        EXPECT_GT(led->writes.front(), shown) << "the fade starts from what the LED showed";
        clock.advance(1);
        EXPECT_EQ(led->value(), technique->map().raw(next));
    }
}

TEST_F(RawLevelTechniqueTest, AnUnwritableBacklightIsLeftAloneAndSaysWhy)
{
    // The LED starts lit so that a write from setLevel or from going to sleep would show as a
    // change from 40.
    build(255, 40);
    const int levelShown = controller->currentLevel();
    led->refuseWrites(QStringLiteral("Not the active session."));
    EXPECT_EQ(controller->statusText(), QStringLiteral("Not the active session."));
    EXPECT_EQ(controller->activeBackendName(), QStringLiteral("None"));
    controller->setLevel(20);
    controller->suspendForSleep();
    clock.advance(5);
    EXPECT_EQ(led->writeCalls(), 0);
    EXPECT_EQ(led->value(), 40);
    EXPECT_EQ(controller->currentLevel(), levelShown);
    EXPECT_FALSE(hasTimer());
}

// The service that writes the LED may stop and come back (a restart, an update); the LED it
// finds then is what the keys show, and the level says so.
TEST_F(RawLevelTechniqueTest, AServiceThatComesBackShowsTheLevelTheLedHasThen)
{
    struct Case {
        int rawOnReturn;
        int level;
        bool active;
    };
    // With a maximum of 9, level 26 gives 9. Levels 18 and 19 both give 5, and 5/9 is closer to
    // 9/16 than to 8/16, hence 19.
    const Case cases[] = {
        {9, 26, true}, // as it was left: nothing changes
        {0, 0, false}, // dark after the restart
        {5, 19, true}, // set elsewhere meanwhile: the nearest level
    };
    for (const Case& c : cases) {
        build(9);
        controller->setLevel(26);
        clock.advance(1);
        ASSERT_EQ(led->value(), 9);

        led->serviceStops();
        led->serviceReturns(c.rawOnReturn);
        const std::size_t writesBefore = led->writes.size();
        EXPECT_EQ(controller->currentLevel(), c.level) << "back at " << c.rawOnReturn;
        EXPECT_EQ(controller->isActive(), c.active) << "back at " << c.rawOnReturn;
        controller->refreshFromDevice();
        clock.advance(5);
        EXPECT_EQ(controller->currentLevel(), c.level) << "back at " << c.rawOnReturn;
        EXPECT_EQ(led->writes.size(), writesBefore) << "the LED is not fought";
    }
}

// Sleep cuts the running fade short: a single 0 goes out instead of a fade down, and the fade's
// timer is dropped. Waking returns to 255, the value of the level picked, not to the one the fade
// had reached.
TEST_F(RawLevelTechniqueTest, SleepIsDarkInOneWrite)
{
    build(255);
    controller->setLevel(26);
    clock.advance(0.1); // mid-fade
    led->writes.clear();
    controller->suspendForSleep();
    EXPECT_EQ(led->writes, std::vector<int>{0});
    EXPECT_FALSE(hasTimer());
    controller->resumeFromSleep();
    clock.advance(1);
    EXPECT_EQ(led->value(), 255);
}

TEST_F(RawLevelTechniqueTest, DarkForInactivityWaitsForThePushedResumeWithoutATimer)
{
    build(255);
    defaults.set(keys::kIdleOffTimeout, 10.0);
    controller->setLevel(20);
    clock.advance(11 + RawLevelTechnique::kIdleFadeOutDuration);
    ASSERT_TRUE(controller->isIdleOff());
    EXPECT_EQ(led->value(), 0);
    // With no timer running, the pushed resume is what ends the dark period, so the input has to
    // be watched by now.
    EXPECT_TRUE(input.isWatching);
    EXPECT_FALSE(hasTimer()) << "dark for inactivity: no timer at all";
    clock.advance(600);
    EXPECT_FALSE(hasTimer());

    led->writes.clear();
    input.resume();
    EXPECT_FALSE(controller->isIdleOff());
    ASSERT_FALSE(led->writes.empty()) << "the first step of the wake is written at once";
    clock.advance(1);
    EXPECT_EQ(led->value(), technique->map().raw(20));
}

TEST_F(RawLevelTechniqueTest, WithoutAPushedResumeTheDarkPeriodIsPolled)
{
    build(255);
    // Input that cannot push a resume leaves the monitor to ask for itself, with a single
    // repeating timer.
    input.pushesResume = false;
    defaults.set(keys::kIdleOffTimeout, 10.0);
    controller->setLevel(20);
    clock.advance(12);
    ASSERT_TRUE(controller->isIdleOff());
    const auto timers = clock.pendingTimers();
    ASSERT_EQ(timers.size(), 1u);
    ASSERT_TRUE(timers.front().interval);
    EXPECT_DOUBLE_EQ(*timers.front().interval, IdleOffMonitor::kDarkPollInterval);
    // Setting the age to 0 sends no notice; the poll has to find it within 0.1 seconds.
    input.age = 0;
    clock.advance(0.1);
    EXPECT_FALSE(controller->isIdleOff());
}

} // namespace
} // namespace vespera
