/*
 * Checks how sleep and wake notifications turn the keyboard light off and bring it back, against a
 * simulated Mac whose clock moves only when a test advances it. The fixture builds a controller
 * and an observer on the simulated platform and starts observing; tests then sleep or wake the
 * machine, step the clock, and inspect controller state and the recorded messages. Sequences with
 * a delayed resume are table-driven: one table lists wakes and when the level returns, the other
 * lists wakes taken back too early. Single tests cover a backlight that is off, a stopped observer
 * and a destroyed one.
 */
#include "app/PowerStateObserver.h"

#include "common/QtPrinters.h"
#include "common/SimMacParts.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/sim/SimulatedMac.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vespera {
namespace {

using Controller = KeyboardBrightnessController;

const QString kFadeSelector = QStringLiteral("setBrightness:fadeSpeed:commit:forKeyboard:");
// Exactly 5/8, which a float holds without rounding, so the == comparison in relightsSince is
// reliable. It belongs to level 20, the level the tests set; changing one means changing the
// other.
constexpr float kLevel20Brightness = 0.625f;

class PowerStateObserverTest : public ::testing::Test {
public:
    // Observing starts before any level is set, so a test that wants the keys lit must call
    // setLevel itself.
    void SetUp() override
    {
        controller = std::make_unique<Controller>(p, parts.technique());
        observer = std::make_unique<PowerStateObserver>(*controller, p);
        observer->startObserving();
    }

    // How often the chosen level was sent since `since`.
    int relightsSince(double since) const
    {
        // The bound is inclusive: a message sent at the very instant passed as since counts, which
        // matters because simulated time stands still between advances.
        int count = 0;
        for (const sim::SentMessage& m : mac.messages())
            if (m.selector == kFadeSelector && m.time >= since &&
                m.arguments.at(0).toFloat() == kLevel20Brightness)
                ++count;
        return count;
    }
    // Counts fades to whatever brightness, including those to dark, where relightsSince counts
    // only those to the level 20 value.
    int fadeCommandsSince(double since) const
    {
        int count = 0;
        for (const sim::SentMessage& m : mac.messages())
            if (m.selector == kFadeSelector && m.time >= since)
                ++count;
        return count;
    }

    // Declaration order matters: each member is built from earlier ones, and destruction runs in
    // reverse, so the observer goes before the controller it was given by reference.
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    platform::Platform p = parts.platform();
    std::unique_ptr<Controller> controller;
    std::unique_ptr<PowerStateObserver> observer;
};

// A sequence of sleep and wake events and when the level comes back.
struct WakeCase {
    // Also becomes the test name suffix, so it must be unique within the table and use only
    // characters GoogleTest accepts in names.
    const char* name;
    std::function<void(sim::SimulatedMac&)> sleep;
    std::function<void(sim::SimulatedMac&)> wake;
    // Measured from the moment the wake function returns, so time advanced inside that function is
    // not part of it.
    double resumedAfter; // seconds after the wake; negative: stays suspended
    int relights;        // times the level is sent within 5 s of the wake
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WakeCase. Failures then show the case name instead of raw bytes.
void PrintTo(const WakeCase& c, std::ostream* os)
{
    *os << c.name;
}

class WakeTest : public PowerStateObserverTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, SuspendsAtOnceAndResumesAfterTheDelay)
{
    const WakeCase& c = GetParam();
    controller->setLevel(20);
    mac.advance(1);

    const double sleptAt = mac.now();
    c.sleep(mac);
    EXPECT_TRUE(controller->isSuspendedForSleep());
    EXPECT_FALSE(controller->isActive());
    // A single fade to dark shows up as two fade messages, hence 2. A second fade triggered by a
    // further sleep notification would raise the count.
    EXPECT_EQ(fadeCommandsSince(sleptAt), 2) << "one fade to dark, however many notifications";

    mac.advance(300);
    const double wokeAt = mac.now();
    c.wake(mac);
    if (c.resumedAfter >= 0) {
        // Brackets the delay from both sides: for 0.5 the clock stops at 0.49, still suspended,
        // then reaches 0.5, resumed.
        mac.advance(c.resumedAfter - 0.01);
        EXPECT_TRUE(controller->isSuspendedForSleep()) << "resumed before the delay";
        mac.advance(0.01);
        EXPECT_FALSE(controller->isSuspendedForSleep());
        EXPECT_TRUE(controller->isActive());
    }
    // Leaves room for later re-applications, such as the system wake check one second on, before
    // the relights are counted. For negative cases this is the whole wait.
    mac.advance(5);
    EXPECT_EQ(controller->isSuspendedForSleep(), c.resumedAfter < 0);
    EXPECT_EQ(relightsSince(wokeAt), c.relights);
    // The chosen level survives suspension, even in the cases that stay dark.
    EXPECT_EQ(controller->currentLevel(), 20);
}

const auto kSleepDisplay = [](sim::SimulatedMac& m) { m.sleepDisplay(); };
const auto kSleepSystem = [](sim::SimulatedMac& m) { m.sleepSystem(); };

INSTANTIATE_TEST_SUITE_P(
    Sequences, WakeTest,
    ::testing::Values(
        WakeCase{"DisplayOnly", kSleepDisplay, [](sim::SimulatedMac& m) { m.wakeDisplay(); }, 0.5,
                 1},
        // The display wake resumes; the system wake a moment later applies the level again.
        WakeCase{"System", kSleepSystem, [](sim::SimulatedMac& m) { m.wakeSystem(); }, 0.5, 2},
        WakeCase{"DarkWake", kSleepSystem, [](sim::SimulatedMac& m) { m.wakeSystem(true); }, -1, 0},
        WakeCase{"DarkWakeThenDisplay", kSleepSystem,
                 [](sim::SimulatedMac& m) {
                     m.wakeSystem(true);
                     // These 20 seconds pass with the display still dark, and a resume in that
                     // time would add a relight and break the expected count of 1.
                     m.advance(20);
                     m.wakeDisplay();
                 },
                 0.5, 1},
        // A system wake without a display notification: the level comes back a second on.
        WakeCase{"SystemWakeWithTheDisplayOn",
                 [](sim::SimulatedMac& m) {
                     // Only the notification is posted, so the simulated display stays on, unlike
                     // with sleepSystem.
                     m.postWorkspaceNotification(platform::notifications::kWillSleep);
                 },
                 [](sim::SimulatedMac& m) {
                     m.postWorkspaceNotification(platform::notifications::kDidWake);
                 },
                 1.0, 1},
        // The display is looked at when the delayed check runs, not when the wake came.
        WakeCase{"DisplaySleepsBeforeTheSystemWakeCheck",
                 [](sim::SimulatedMac& m) {
                     m.postWorkspaceNotification(platform::notifications::kWillSleep);
                 },
                 [](sim::SimulatedMac& m) {
                     m.postWorkspaceNotification(platform::notifications::kDidWake);
                     // Half of the one-second delay seen in the previous case, so the display is
                     // already asleep when the check runs.
                     m.advance(0.5);
                     m.sleepDisplay();
                 },
                 -1, 0},
        // Repeated notifications: each display wake re-applies the level once more.
        WakeCase{"WakeStorm", kSleepSystem,
                 [](sim::SimulatedMac& m) {
                     m.wakeSystem();
                     // wakeSystem accounts for 2 relights, as in the System case, and each of the
                     // four rounds adds one per notification: 2 + 4 * 2 = 10.
                     for (int i = 0; i < 4; ++i) {
                         m.postWorkspaceNotification(platform::notifications::kScreensDidWake);
                         m.postWorkspaceNotification(platform::notifications::kDidWake);
                     }
                 },
                 0.5, 10}),
    [](const ::testing::TestParamInfo<WakeCase>& caseInfo) { return caseInfo.param.name; });

// The machine takes a wake back before the delayed resume runs: the keys stay dark.
struct FlapCase {
    const char* name;
    std::function<void(sim::SimulatedMac&)> flap; // from asleep to asleep again
};

void PrintTo(const FlapCase& c, std::ostream* os)
{
    *os << c.name;
}

class FlapTest : public PowerStateObserverTest, public ::testing::WithParamInterface<FlapCase> {};

TEST_P(FlapTest, AWakeTakenBackNeverLightsTheKeys)
{
    controller->setLevel(20);
    mac.advance(1);
    mac.sleepSystem();
    mac.advance(60);
    const double at = mac.now();
    GetParam().flap(mac);
    // Samples every 0.1 s for 10 s, because a brief flash would be missed by a check at the end
    // only.
    for (int i = 0; i < 100; ++i) {
        mac.advance(0.1);
        ASSERT_EQ(mac.highPeriod(), 0) << "lit " << mac.now() - at << " s after the wake";
    }
    EXPECT_EQ(relightsSince(at), 0);
    EXPECT_TRUE(controller->isSuspendedForSleep());
    EXPECT_FALSE(mac.isIdleDimmingSuspended());
    // No delayed resume may be left waiting, or it could light the keys later.
    EXPECT_EQ(observer->pendingResumes(), 0);

    // The next real wake still brings the level back.
    mac.wakeSystem();
    // Some flaps end with the whole system asleep, others with only the display asleep; sending
    // both wakes covers either state.
    mac.wakeDisplay();
    mac.advance(2);
    EXPECT_TRUE(controller->isActive());
    EXPECT_GT(mac.highPeriod(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Flaps, FlapTest,
    ::testing::Values(FlapCase{"SystemWakeThenSleep",
                               [](sim::SimulatedMac& m) {
                                   m.wakeSystem();
                                   // Shorter than the 0.5 s display delay, so the sleep arrives
                                   // while the resume is still pending.
                                   m.advance(0.3);
                                   m.sleepSystem();
                               }},
                      FlapCase{"DisplayWakeThenDisplaySleep",
                               [](sim::SimulatedMac& m) {
                                   m.wakeSystem(true);
                                   m.advance(2);
                                   m.wakeDisplay();
                                   m.advance(0.3);
                                   m.sleepDisplay();
                               }},
                      FlapCase{"SystemWakeThenTheDisplaySleeps",
                               [](sim::SimulatedMac& m) {
                                   m.wakeSystem();
                                   m.advance(0.3);
                                   m.sleepDisplay();
                               }},
                      // A repeated wake notification while the display is still off.
                      FlapCase{"WakeNotificationsWhileTheDisplaySleeps",
                               [](sim::SimulatedMac& m) {
                                   m.postWorkspaceNotification(
                                       platform::notifications::kScreensDidWake);
                                   m.postWorkspaceNotification(platform::notifications::kDidWake);
                               }}),
    [](const ::testing::TestParamInfo<FlapCase>& caseInfo) { return caseInfo.param.name; });

TEST_F(PowerStateObserverTest, WithTheBacklightOffSleepAndWakeChangeNothing)
{
    // No level is set in this test; clearing drops whatever setup sent, leaving only messages
    // caused by sleep and wake.
    mac.clearMessages();
    mac.sleepSystem();
    mac.advance(60);
    mac.wakeSystem();
    mac.advance(5);
    EXPECT_TRUE(mac.brightnessCommands().empty());
    EXPECT_FALSE(controller->isActive());
    EXPECT_FALSE(controller->isSuspendedForSleep());
}

TEST_F(PowerStateObserverTest, AfterStopObservingNothingReachesTheController)
{
    controller->setLevel(20);
    mac.advance(1);
    // Confirms the registrations exist first, so that the zero after stopObserving proves their
    // removal.
    ASSERT_EQ(mac.workspaceObserverCount(), 4);
    observer->stopObserving();
    EXPECT_FALSE(observer->isObserving());
    EXPECT_EQ(mac.workspaceObserverCount(), 0);

    mac.sleepSystem();
    EXPECT_FALSE(controller->isSuspendedForSleep());
    EXPECT_TRUE(controller->isActive());
    const double at = mac.now();
    mac.wakeSystem();
    mac.advance(5);
    EXPECT_EQ(fadeCommandsSince(at), 0);
}

TEST_F(PowerStateObserverTest, DelayedResumeDoesNothingOnceTheObserverIsGone)
{
    controller->setLevel(20);
    mac.advance(1);
    mac.sleepDisplay();
    mac.advance(60);
    mac.wakeDisplay();
    // Halfway through the 0.5 s delay, so the observer is destroyed with a resume still
    // outstanding.
    mac.advance(0.25);
    observer.reset();
    EXPECT_EQ(mac.workspaceObserverCount(), 0);
    mac.advance(5);
    // The controller outlives the observer and stays suspended, since the pending resume was the
    // only thing due to wake it.
    EXPECT_TRUE(controller->isSuspendedForSleep());
    EXPECT_FALSE(controller->isActive());
}

} // namespace
} // namespace vespera
