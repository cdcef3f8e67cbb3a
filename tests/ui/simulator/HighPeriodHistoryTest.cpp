// The data behind the simulated Mac's plot, on the virtual clock: the samples follow the
// driver, the marks follow the commands, and sampling runs only while something moves.
#include "ui/simulator/HighPeriodHistory.h"

#include "common/SimMacParts.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/SubMinimumTechnique.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/simulator/RingBuffer.h"

#include <QObject>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace vespera {
namespace {

using Controller = KeyboardBrightnessController;
using Phase = HighPeriodHistory::HoldPhase;

// Runs a real controller on the simulated Mac with a history watching both. Time moves only when a
// test advances the virtual clock, so sample and command times can be compared exactly.
class HighPeriodHistoryTest : public ::testing::Test {
protected:
    // The order of these members matters: each is built from those above it and destroyed before
    // them.
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    Controller controller{parts.platform(), parts.technique()};
    HighPeriodHistory history{mac, controller};

    // Looks for the timer in the scheduler itself, as a check on isSampling() that does not depend
    // on the history's own word. The sampling timer is known by its interval.
    bool hasSamplingTimer()
    {
        const auto timers = mac.scheduler().pendingTimers();
        return std::any_of(timers.begin(), timers.end(), [](const auto& t) {
            return t.interval == HighPeriodHistory::kSampleInterval;
        });
    }
};

TEST_F(HighPeriodHistoryTest, SamplesAreTheDriversReadingsThroughAClimbAndHold)
{
    // Every sample, the moment it is taken, must be what a registry read returns then.
    int checked = 0;
    // Times are collected while the clock runs and judged once at the end, so a fault gives one
    // message and not one per sample.
    std::vector<double> mismatches;
    // The lambda runs directly inside the signal, while the clock still stands at the sample's
    // time. That is why the times can be compared with != and no tolerance.
    QObject::connect(&history, &HighPeriodHistory::sampled, [&] {
        const HighPeriodHistory::Sample& s = history.latest();
        ++checked;
        if (s.time != mac.now() || s.highPeriod != mac.highPeriod())
            mismatches.push_back(s.time);
    });

    const double start = mac.now();
    controller.setLevel(5);
    mac.advance(15.0);

    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " samples off, first at "
                                    << (mismatches.empty() ? 0 : mismatches.front() - start);
    const std::vector<HighPeriodHistory::Sample> samples = history.samples();
    ASSERT_GT(checked, 100);
    // The climb is covered from darkness to the target, without gaps in the sampling.
    int highest = 0;
    double widestGap = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Samples from before the command may carry another target and are left out. Level 5 aims
        // at 7.
        if (samples[i].time < start)
            continue;
        EXPECT_EQ(samples[i].target, 7) << "at " << samples[i].time - start;
        highest = std::max(highest, samples[i].highPeriod);
        // A gap counts when both of its samples lie at or after the command, so the wait before
        // the start is not measured.
        if (i > 0 && samples[i - 1].time >= start)
            widestGap = std::max(widestGap, samples[i].time - samples[i - 1].time);
    }
    EXPECT_LE(samples.front().highPeriod, 1);
    EXPECT_GE(highest, 7);
    // A timer may fire late by its leeway, so the widest allowed gap is one interval plus that.
    EXPECT_LE(widestGap, HighPeriodHistory::kSampleInterval + HighPeriodHistory::kSampleLeeway);
}

TEST_F(HighPeriodHistoryTest, MarksAreTheBrightnessCommandsAtTheirTimes)
{
    // A sub-minimum level followed by a standard one, so the marks cover the commands of both
    // kinds.
    controller.setLevel(5);
    mac.advance(12.0);
    controller.setLevel(20);
    mac.advance(2.0);

    const std::vector<sim::SentMessage> commands = mac.brightnessCommands();
    const std::vector<HighPeriodHistory::CommandMark> marks = history.marks();
    // Fatal, because the loop uses one index for both lists. Equal sizes also mean that the
    // history missed no command and added none.
    ASSERT_EQ(marks.size(), commands.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks[i].time, commands[i].time);
        // The first argument of a brightness command is the brightness, the second the fade speed.
        EXPECT_EQ(marks[i].brightness, commands[i].arguments[0].toFloat());
        EXPECT_EQ(marks[i].fadeSpeed, commands[i].arguments[1].toLongLong());
    }
}

TEST_F(HighPeriodHistoryTest, HoldHalvesStartWithTheHoldCommands)
{
    controller.setLevel(5);
    mac.advance(20.0);

    const std::vector<HighPeriodHistory::Sample> samples = history.samples();
    // Index 0 counts the upward halves, index 1 the downward ones.
    int halves[2] = {0, 0};
    for (const HighPeriodHistory::CommandMark& mark : history.marks()) {
        // The hold's commands are recognised by their fade speed; those of the climb are passed
        // over.
        if (mark.fadeSpeed != SubMinimumTechnique::kHoldFadeSpeed)
            continue;
        // The sample taken at the command already shows the half it starts.
        const auto at = std::find_if(samples.begin(), samples.end(),
                                     [&](const auto& s) { return s.time >= mark.time; });
        ASSERT_NE(at, samples.end());
        // A hold command with a brightness above zero starts the way up, one with zero the way
        // down.
        const Phase expected = mark.brightness > 0 ? Phase::up : Phase::down;
        EXPECT_EQ(at->phase, expected) << "command at " << mark.time;
        ++halves[expected == Phase::up ? 0 : 1];
    }
    EXPECT_GE(halves[0], 3);
    EXPECT_GE(halves[1], 3);
    // Before the catch there is no hold to show.
    const auto firstHold = std::find_if(samples.begin(), samples.end(),
                                        [](const auto& s) { return s.phase != Phase::none; });
    ASSERT_NE(firstHold, samples.end());
    // The hold may begin only once the climb has reached the target, which is 7 for level 5.
    EXPECT_GE(firstHold->highPeriod, 7);
}

// One situation to bring the machine into, and whether the history should still be sampling after
// it has had time to settle.
struct RestCase {
    const char* name;
    std::function<void(sim::SimulatedMac&, Controller&)> script;
    bool sampling; // after the script and a minute more
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages, where
// it would otherwise dump the struct's bytes.
void PrintTo(const RestCase& c, std::ostream* os)
{
    *os << c.name;
}

class HighPeriodHistoryRestTest : public HighPeriodHistoryTest,
                                  public ::testing::WithParamInterface<RestCase> {};

TEST_P(HighPeriodHistoryRestTest, SamplesOnlyWhileSomethingMoves)
{
    GetParam().script(mac, controller);
    // A minute lets fades finish and the state settle. The 30 seconds after the count then show
    // whether samples are still being added.
    mac.advance(60.0);
    const std::size_t count = history.samples().size();
    mac.advance(30.0);

    EXPECT_EQ(history.isSampling(), GetParam().sampling);
    EXPECT_EQ(hasSamplingTimer(), GetParam().sampling);
    if (GetParam().sampling)
        EXPECT_GT(history.samples().size(), count);
    else
        EXPECT_EQ(history.samples().size(), count);
}

// The last argument turns each case's name into part of the test's name, so the names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    States, HighPeriodHistoryRestTest,
    ::testing::Values(
        RestCase{"nothing", [](sim::SimulatedMac&, Controller&) {}, false},
        RestCase{"standard", [](sim::SimulatedMac&, Controller& c) { c.setLevel(20); }, false},
        RestCase{"offAfterStandard",
                 [](sim::SimulatedMac& m, Controller& c) {
                     c.setLevel(20);
                     m.advance(3.0);
                     c.setLevel(0);
                 },
                 false},
        RestCase{"heldSubMinimum", [](sim::SimulatedMac&, Controller& c) { c.setLevel(5); }, true},
        RestCase{"subMinimumDarkForInactivity",
                 [](sim::SimulatedMac& m, Controller& c) {
                     // The dim time runs out within the minute that follows. Level 5 would
                     // otherwise go on being held and sampled, as in the case above.
                     m.setIdleDimTime(5);
                     c.setLevel(5);
                 },
                 false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HighPeriodHistoryWatchTest, UnwatchedHoldWakesNoMoreThanTheControllerAlone)
{
    // The same hold on two machines, one with an unwatched history: the same timer firings.
    sim::SimulatedMac bare;
    SimMacParts bareParts{bare};
    Controller alone{bareParts.platform(), bareParts.technique()};
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    Controller controller{parts.platform(), parts.technique()};
    HighPeriodHistory history{mac, controller};
    // Set before the first command, so no sampling timer is started that would add to the firings
    // compared below.
    history.setWatched(false);

    for (auto* c : {&alone, &controller})
        c->setLevel(5);
    bare.advance(60.0);
    mac.advance(60.0);
    EXPECT_FALSE(history.isSampling());
    // Equal counts after the same 60 seconds mean that the unwatched history caused no wake-up of
    // its own.
    EXPECT_EQ(mac.scheduler().firedCount(), bare.scheduler().firedCount());

    // What it keeps meanwhile: every command, and a sample at each.
    const std::vector<HighPeriodHistory::CommandMark> marks = history.marks();
    ASSERT_GT(marks.size(), 10u) << "the hold reverses all along";
    const std::vector<HighPeriodHistory::Sample> samples = history.samples();
    for (const HighPeriodHistory::CommandMark& mark : marks)
        EXPECT_TRUE(std::any_of(samples.begin(), samples.end(),
                                [&](const auto& s) { return s.time == mark.time; }))
            << "no sample at the command of " << mark.time;

    // Watched again, it samples at once and then steadily.
    history.setWatched(true);
    EXPECT_TRUE(history.isSampling());
    // The clock has not moved since setWatched(true), so this sample was taken in the call itself
    // and not by a timer.
    EXPECT_EQ(history.latest().time, mac.now());
    const std::size_t before = history.samples().size();
    mac.advance(1.0);
    // A tenth of the second is allowed for late timers, and the cast rounds down. An interval of
    // 0.04 would ask for at least 22 new samples out of 25.
    EXPECT_GE(history.samples().size() - before,
              static_cast<std::size_t>(0.9 / HighPeriodHistory::kSampleInterval));
}

TEST_F(HighPeriodHistoryTest, ACommandWakesTheSamplingAgain)
{
    controller.setLevel(20);
    mac.advance(10.0);
    // Sampling must have come to rest first, or the check after the second command would prove
    // nothing.
    ASSERT_FALSE(history.isSampling());

    controller.setLevel(22);
    // Runs the tasks already due without advancing the clock, so the new sample carries the time
    // of the command.
    mac.scheduler().runPending();
    EXPECT_TRUE(history.isSampling());
    EXPECT_EQ(history.latest().time, mac.now());
    EXPECT_EQ(history.latest().target, 720);
}

TEST_F(HighPeriodHistoryTest, ALongHoldKeepsABoundedWindow)
{
    controller.setLevel(3);
    // Long enough to fill the buffer, so the size below is exactly its capacity and the oldest
    // samples have been dropped.
    mac.advance(200.0);

    const std::vector<HighPeriodHistory::Sample> samples = history.samples();
    EXPECT_EQ(samples.size(), HighPeriodHistory::kSampleCapacity);
    EXPECT_EQ(samples.back().time, history.latest().time);
    // Samples with equal times pass too, as one can be taken at a command in the same moment as
    // another.
    EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end(),
                               [](const auto& a, const auto& b) { return a.time < b.time; }));
    // The buffer still spans more than the plot shows.
    EXPECT_GT(samples.back().time - samples.front().time, HighPeriodHistory::kWindow);
}

struct TargetCase {
    const char* name;
    std::function<void(Controller&)> script;
    int target;
};

void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << c.name;
}

class HighPeriodTargetTest : public HighPeriodHistoryTest,
                             public ::testing::WithParamInterface<TargetCase> {};

TEST_P(HighPeriodTargetTest, TargetIsWhatTheControllerAimsAt)
{
    GetParam().script(controller);
    mac.advance(5.0);
    // The target is asked for directly and also read from the newest recorded sample, so the
    // recording is checked along with the calculation.
    EXPECT_EQ(HighPeriodHistory::targetFor(controller), GetParam().target);
    EXPECT_EQ(history.latest().target, GetParam().target);
}

// The expected numbers follow two lines. Levels 1 and 10 give the level plus 2, so 3 and 12; from
// 11 on, each level adds 60, so 11 gives 60 and 26 gives 16 x 60 = 960.
INSTANTIATE_TEST_SUITE_P(
    Levels, HighPeriodTargetTest,
    ::testing::Values(TargetCase{"off", [](Controller& c) { c.setLevel(0); }, 0},
                      TargetCase{"dimmest", [](Controller& c) { c.setLevel(1); }, 3},
                      TargetCase{"brightestSubMinimum", [](Controller& c) { c.setLevel(10); }, 12},
                      TargetCase{"systemMinimum", [](Controller& c) { c.setLevel(11); }, 60},
                      TargetCase{"full", [](Controller& c) { c.setLevel(26); }, 960},
                      TargetCase{"suspendedForSleep",
                                 [](Controller& c) {
                                     // Level 5 alone would aim at 7; once suspended for sleep the
                                     // target is 0.
                                     c.setLevel(5);
                                     c.suspendForSleep();
                                 },
                                 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RingBufferTest, KeepsTheNewestValuesInOrder)
{
    constexpr std::size_t capacity = 5;
    // The counts cover an empty ring, one value, one short of full, exactly full, the first
    // overwrite and several times round.
    for (std::size_t pushed : {0u, 1u, 4u, 5u, 6u, 17u}) {
        SCOPED_TRACE(pushed);
        RingBuffer<int> ring(capacity);
        for (std::size_t i = 0; i < pushed; ++i)
            ring.push(static_cast<int>(i));
        std::vector<int> expected;
        // The expected values start where the oldest survivor stands: after 17 pushes into 5
        // places that is 17 - 5 = 12, leaving 12 to 16.
        for (std::size_t i = pushed > capacity ? pushed - capacity : 0; i < pushed; ++i)
            expected.push_back(static_cast<int>(i));
        EXPECT_EQ(ring.toVector(), expected);
        // back() has no element to refer to in an empty ring, so it is not called then.
        if (!expected.empty()) {
            EXPECT_EQ(ring.back(), expected.back());
            // back() gives a reference into the ring, and at() counts from the oldest value, so
            // the write must show at the last index.
            ring.back() = -1;
            EXPECT_EQ(ring.at(ring.size() - 1), -1);
        }
    }
}

} // namespace
} // namespace vespera
