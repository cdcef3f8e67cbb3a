/*
 * Drives the idle-off monitor on a simulated Mac whose clock moves only when a test advances it.
 * While the keys are lit the monitor holds one single-shot timer for its next check; once they are
 * dark it polls for input instead. The tests therefore look at the pending timer as well as at the
 * callbacks, signals and log lines. A change of the system's idle time is queued by the simulator
 * and takes effect only when the scheduler runs its pending work, which the tests trigger by hand.
 * Faults and a first idle time are set before build().
 */
#include "engine/IdleOffMonitor.h"

#include "common/LogCapture.h"
#include "engine/mac/MacBacklightAccess.h"
#include "engine/mac/MacIdleInput.h"
#include "platform/DefaultsKeys.h"
#include "platform/Settings.h"
#include "platform/sim/SimulatedMac.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace vespera {
namespace {

using sim::KeyboardKind;
using sim::VirtualScheduler;

constexpr double kEpsilon = 1e-9;

class IdleOffMonitorTest : public ::testing::Test {
protected:
    // `systemName`: what the log calls the system, the Mac's own unless a test says.
    void build(const QString& systemName = QStringLiteral("macOS"))
    {
        // The order follows the references: the input needs the access, and the monitor needs the
        // input and the settings.
        access = std::make_unique<MacBacklightAccess>(mac.macApis());
        input = std::make_unique<MacIdleInput>(*access, mac.scheduler());
        settings = std::make_unique<platform::Settings>(mac.userDefaults());
        monitor = std::make_unique<IdleOffMonitor>(*input, mac.scheduler(), mac.scheduler(),
                                                   *settings, systemName);
        monitor->setOnIdle([this] { ++idleCalls; });
        monitor->setOnActivity([this] { ++activityCalls; });
        QObject::connect(monitor.get(), &IdleOffMonitor::systemTimeoutDidChange,
                         [this] { ++timeoutSignals; });
    }
    // Only writes the stored value. A test that changes it while the monitor runs calls
    // settingsChanged() afterwards.
    void setCustomTimeout(double seconds) { mac.defaults().set(keys::kIdleOffTimeout, seconds); }
    void setFlag(const QString& key, bool on) { mac.defaults().set(key, on); }

    // The monitor keeps at most one timer; the test fails if there are more.
    std::optional<VirtualScheduler::PendingTimer> onlyTimer()
    {
        const auto timers = mac.scheduler().pendingTimers();
        EXPECT_LE(timers.size(), 1u);
        if (timers.empty())
            return std::nullopt;
        return timers.front();
    }
    // Expects a single-shot check at an absolute time on the simulated clock. The missing interval
    // is what tells it from the dark poll.
    void expectCheckAt(double deadline)
    {
        const auto timer = onlyTimer();
        ASSERT_TRUE(timer);
        EXPECT_NEAR(timer->deadline, deadline, kEpsilon);
        EXPECT_FALSE(timer->interval);
        EXPECT_DOUBLE_EQ(timer->leeway, IdleOffMonitor::kCheckLeeway);
    }
    // Expects the repeating timer that looks for input while the keys are dark.
    void expectDarkPoll()
    {
        const auto timer = onlyTimer();
        ASSERT_TRUE(timer);
        ASSERT_TRUE(timer->interval);
        EXPECT_DOUBLE_EQ(*timer->interval, IdleOffMonitor::kDarkPollInterval);
        EXPECT_DOUBLE_EQ(timer->leeway, IdleOffMonitor::kPollLeeway);
    }
    // Starts watching with a custom timeout and waits until the keys go dark.
    void goDarkAfter(double timeout)
    {
        setCustomTimeout(timeout);
        monitor->start();
        mac.advance(timeout);
        ASSERT_TRUE(monitor->isDark());
        // The count is never reset, so this helper works only once in a test and before any other
        // dark period.
        ASSERT_EQ(idleCalls, 1);
    }

    // Declared first and so destroyed last: the objects below use its scheduler, defaults and
    // interfaces until their own destruction.
    sim::SimulatedMac mac;
    LogCapture log{"com.vesp.IdleOff"};
    std::unique_ptr<MacBacklightAccess> access;
    std::unique_ptr<MacIdleInput> input;
    std::unique_ptr<platform::Settings> settings;
    std::unique_ptr<IdleOffMonitor> monitor;
    int idleCalls = 0;
    int activityCalls = 0;
    int timeoutSignals = 0;
};

TEST_F(IdleOffMonitorTest, NextCheckIsPlannedForTheExactRemainingTime)
{
    build();
    setCustomTimeout(30);
    const double t0 = mac.now();
    monitor->start();
    expectCheckAt(t0 + 30);

    // Input does not move the planned check, which stays at 30 s. The pointer at 12 s only shows
    // when that check runs: 18 s have passed, 12 s are left, and the next check falls at 42 s.
    mac.advance(12);
    mac.movePointer();
    mac.advance(18);
    // The check at 30 s finds 18 s of idleness and comes back when 30 s will have passed.
    EXPECT_EQ(idleCalls, 0);
    expectCheckAt(t0 + 42);

    mac.advance(12);
    EXPECT_EQ(idleCalls, 1);
    EXPECT_TRUE(monitor->isDark());
    expectDarkPoll();
    ASSERT_EQ(log.texts().size(), 1);
    EXPECT_EQ(log.texts().front(),
              "Idle 30.0 s (timeout 30.000000 s, keystrokes only false, built-in only false), "
              "keys off");
}

TEST_F(IdleOffMonitorTest, LongTimeoutIsCheckedOnceAMinute)
{
    build();
    setCustomTimeout(600);
    const double t0 = mac.now();
    monitor->start();
    std::vector<double> offsets;
    // The bound of 20 ends the loop if the monitor never goes dark; 10 checks are expected.
    while (!monitor->isDark() && offsets.size() < 20) {
        const auto timer = onlyTimer();
        ASSERT_TRUE(timer);
        offsets.push_back(timer->deadline - t0);
        // Steps exactly to the planned check, so each round runs one check and the next deadline
        // can be recorded.
        mac.advance(timer->deadline - mac.now());
    }
    const std::vector<double> expected{60, 120, 180, 240, 300, 360, 420, 480, 540, 600};
    // Has to hold before the loop below indexes both lists.
    ASSERT_EQ(offsets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(offsets[i], expected[i], 1e-6) << "check " << i;
}

// The first check after start, for the sources of the timeout.
struct FirstCheckCase {
    const char* name;
    // Empty leaves the setting unwritten, so the system's time applies.
    std::optional<double> custom;
    double systemIdleDimTime;
    bool frameworkMissing;
    // Seconds from start to the first check: the timeout, but at most 60 and at least 0.05.
    double expectedWait;
    bool goesDarkWithinAnHour;
};

void PrintTo(const FirstCheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirstCheckTest : public IdleOffMonitorTest,
                       public ::testing::WithParamInterface<FirstCheckCase> {};

TEST_P(FirstCheckTest, WaitsForTheTimeoutCappedAtAMinute)
{
    const FirstCheckCase& c = GetParam();
    // The faults go in before build(), since the access to the framework is set up there.
    mac.faults().frameworkMissing = c.frameworkMissing;
    mac.setIdleDimTime(c.systemIdleDimTime);
    if (c.custom)
        setCustomTimeout(*c.custom);
    build();
    const double t0 = mac.now();
    monitor->start();
    expectCheckAt(t0 + c.expectedWait);

    // Moves on in steps of a minute and stops as soon as the keys go dark, or after an hour if
    // they never do.
    for (int minute = 0; minute < 60 && !monitor->isDark(); ++minute)
        mac.advance(60);
    EXPECT_EQ(monitor->isDark(), c.goesDarkWithinAnHour);
}

// A custom value overrides the system's even when it is 0 or negative, and then means never dim.
// The monitor still checks each minute in that case, so a later timeout can take effect. A custom
// 0.01 is raised to a wait of 0.05. Without the framework no system time is known, which also
// means never dim, but a custom 30 still works.
INSTANTIATE_TEST_SUITE_P(
    Timeouts, FirstCheckTest,
    ::testing::Values(FirstCheckCase{"Custom", 30, 120, false, 30, true},
                      FirstCheckCase{"CustomOverAMinute", 600, 120, false, 60, true},
                      FirstCheckCase{"CustomBelowPollInterval", 0.01, 120, false, 0.05, true},
                      FirstCheckCase{"CustomZeroNeverDims", 0, 120, false, 60, false},
                      FirstCheckCase{"CustomNegativeNeverDims", -5, 120, false, 60, false},
                      FirstCheckCase{"System", std::nullopt, 45, false, 45, true},
                      FirstCheckCase{"SystemZeroNeverDims", std::nullopt, 0, false, 60, false},
                      FirstCheckCase{"NoFrameworkNeverDims", std::nullopt, 45, true, 60, false},
                      FirstCheckCase{"NoFrameworkCustomStillDims", 30, 45, true, 30, true}),
    [](const ::testing::TestParamInfo<FirstCheckCase>& caseInfo) { return caseInfo.param.name; });

TEST_F(IdleOffMonitorTest, ShorterSystemTimeBeyondTheIdleTimeGoesDarkAtOnce)
{
    mac.setIdleDimTime(300);
    build();
    monitor->start();
    mac.advance(100);
    ASSERT_FALSE(monitor->isDark());

    // The change is only queued here; runPending() delivers it to the monitor.
    mac.setIdleDimTime(30);
    mac.scheduler().runPending();
    // The keys have been idle for 100 s, already beyond the new 30 s, so they go dark without
    // waiting for the check planned at 120 s.
    EXPECT_TRUE(monitor->isDark());
    EXPECT_EQ(idleCalls, 1);
    EXPECT_DOUBLE_EQ(monitor->systemTimeout(), 30);
    EXPECT_EQ(timeoutSignals, 1);
    EXPECT_EQ(log.texts(), QStringList({"macOS inactivity time is now 30.000000 s",
                                        "Idle 100.0 s (timeout 30.000000 s, keystrokes only false, "
                                        "built-in only false), keys off"}));
}

TEST_F(IdleOffMonitorTest, SystemTimeChangeUnderCustomTimeoutIsOnlyRecorded)
{
    mac.setIdleDimTime(120);
    setCustomTimeout(30);
    build();
    const double t0 = mac.now();
    monitor->start();
    mac.advance(5);
    mac.movePointer();
    mac.advance(5);

    // The custom 30 s stays in force, so the new 77 s is stored, signalled and logged without
    // touching the timer.
    mac.setIdleDimTime(77);
    mac.scheduler().runPending();
    EXPECT_DOUBLE_EQ(monitor->systemTimeout(), 77);
    EXPECT_EQ(timeoutSignals, 1);
    EXPECT_EQ(log.texts(), QStringList{"macOS inactivity time is now 77.000000 s"});
    // A fresh plan would have counted the pointer move and moved the check to 35 s.
    expectCheckAt(t0 + 30);
}

TEST_F(IdleOffMonitorTest, TheSystemsTimeIsLoggedUnderTheNameItIsGiven)
{
    const struct {
        const char* systemName;
        const char* line;
    } cases[] = {{"macOS", "macOS inactivity time is now 45.000000 s"},
                 {"", "The system's inactivity time is now 45.000000 s"}};
    for (const auto& c : cases) {
        // build() replaces the input and settings that the old monitor refers to, so the monitor
        // has to go first.
        monitor.reset();
        // Set back to 120, because the first round leaves 45 behind and the second needs a real
        // change to 45.
        mac.setIdleDimTime(120);
        build(QString::fromUtf8(c.systemName));
        log.clear();
        mac.setIdleDimTime(45);
        mac.scheduler().runPending();
        EXPECT_EQ(log.texts(), QStringList{QString::fromUtf8(c.line)}) << c.systemName;
    }
}

TEST_F(IdleOffMonitorTest, TimeoutPropertyNotifiesOnlyOnChange)
{
    mac.setIdleDimTime(60);
    build();
    monitor->start();
    mac.setIdleDimTime(90);
    mac.scheduler().runPending();
    // The same value announced again must not emit the signal a second time.
    mac.setIdleDimTime(90);
    mac.scheduler().runPending();
    mac.advance(600); // each check reads the time again
    EXPECT_DOUBLE_EQ(monitor->systemTimeout(), 90);
    EXPECT_EQ(timeoutSignals, 1);
}

// Which inputs keep the keys lit and wake them, for each setting of the two switches.
enum class Input { Pointer, BuiltInKey, ExternalKey, BuiltInModifier };

// One input under one setting of the two switches. The same table serves both tests below, as an
// input that postpones the timeout must also wake the keys.
struct InputRuleCase {
    const char* name;
    bool keystrokesOnly;
    bool ignoreExternal;
    // Left empty where the Mac has no fault.
    std::function<void(sim::Faults&)> fault;
    Input input;
    bool counts;
};

void PrintTo(const InputRuleCase& c, std::ostream* os)
{
    *os << c.name;
}

class InputRuleTest : public IdleOffMonitorTest,
                      public ::testing::WithParamInterface<InputRuleCase> {
protected:
    void SetUp() override
    {
        const InputRuleCase& c = GetParam();
        // Calling an empty std::function would throw, so the cases without a fault skip this.
        if (c.fault)
            c.fault(mac.faults());
        // Attached before build(), so that the monitor's input can list it from the start.
        mac.attachExternalKeyboard();
        setFlag(keys::kWakeOnlyForKeystrokes, c.keystrokesOnly);
        setFlag(keys::kIgnoreExternalKeyboards, c.ignoreExternal);
        build();
    }
    void act()
    {
        switch (GetParam().input) {
        case Input::Pointer:
            mac.movePointer();
            break;
        case Input::BuiltInKey:
            mac.pressKey(KeyboardKind::BuiltIn);
            break;
        case Input::ExternalKey:
            mac.pressKey(KeyboardKind::External);
            break;
        case Input::BuiltInModifier:
            mac.pressModifier(KeyboardKind::BuiltIn);
            break;
        }
    }
};

TEST_P(InputRuleTest, InputPostponesTheTimeoutOnlyIfItCounts)
{
    setCustomTimeout(30);
    monitor->start();
    mac.advance(20);
    act();
    // The clock now stands at 35 s. If the input counted, only 15 s are idle and the keys stay
    // lit; if not, the 30 s ran out on the way.
    mac.advance(15);
    EXPECT_EQ(monitor->isDark(), !GetParam().counts);
}

TEST_P(InputRuleTest, InputWakesTheKeysOnlyIfItCounts)
{
    goDarkAfter(30);
    const InputRuleCase& c = GetParam();
    // Ignoring external keyboards works only together with keystrokes only, so the log shows the
    // two combined and not the stored switch.
    const QString rules = QStringLiteral("keystrokes only %1, built-in only %2")
                              .arg(c.keystrokesOnly ? "true" : "false",
                                   c.keystrokesOnly && c.ignoreExternal ? "true" : "false");
    ASSERT_FALSE(log.texts().isEmpty());
    EXPECT_TRUE(log.texts().front().contains(rules)) << qPrintable(log.texts().front());
    mac.advance(2);
    act();
    // Gives the dark poll time to run, since waking happens there unless the input is pushed.
    mac.advance(0.1);
    EXPECT_EQ(monitor->isDark(), !GetParam().counts);
    EXPECT_EQ(activityCalls, GetParam().counts ? 1 : 0);
}

const auto kNoHidSystem = [](sim::Faults& f) { f.noHidSystem = true; };
const auto kHidIdleTimeNotNumber = [](sim::Faults& f) { f.hidIdleTimeNotNumber = true; };
const auto kNoDebugState = [](sim::Faults& f) { f.keyboardWithoutDebugState = true; };

// With any input allowed, the pointer counts even if the HID system is missing or reports an odd
// idle time, so there is another source to fall back on. With keystrokes only, modifiers count but
// the pointer does not. With built-in only, an external key is ignored, unless the built-in
// keyboard has no record of its own; then external keys count again, so that the user is not left
// with dark keys.
INSTANTIATE_TEST_SUITE_P(
    Rules, InputRuleTest,
    ::testing::Values(
        InputRuleCase{"AnyInputPointer", false, false, {}, Input::Pointer, true},
        InputRuleCase{"AnyInputKey", false, false, {}, Input::ExternalKey, true},
        InputRuleCase{"AnyInputPointerWithoutHidSystem", false, false, kNoHidSystem, Input::Pointer,
                      true},
        InputRuleCase{"AnyInputPointerOddHidIdleTime", false, false, kHidIdleTimeNotNumber,
                      Input::Pointer, true},
        InputRuleCase{"IgnoreExternalAloneHasNoEffect", false, true, {}, Input::Pointer, true},
        InputRuleCase{"KeystrokesOnlyPointer", true, false, {}, Input::Pointer, false},
        InputRuleCase{"KeystrokesOnlyModifier", true, false, {}, Input::BuiltInModifier, true},
        InputRuleCase{"KeystrokesOnlyExternalKey", true, false, {}, Input::ExternalKey, true},
        InputRuleCase{"BuiltInOnlyExternalKey", true, true, {}, Input::ExternalKey, false},
        InputRuleCase{"BuiltInOnlyBuiltInKey", true, true, {}, Input::BuiltInKey, true},
        InputRuleCase{"BuiltInOnlyPointer", true, true, {}, Input::Pointer, false},
        InputRuleCase{"BuiltInOnlyWithoutItsRecordFallsBack", true, true, kNoDebugState,
                      Input::ExternalKey, true}),
    [](const ::testing::TestParamInfo<InputRuleCase>& caseInfo) { return caseInfo.param.name; });

TEST_F(IdleOffMonitorTest, FirstInputAfterGoingDarkWakesAndReplans)
{
    build();
    goDarkAfter(30);
    expectDarkPoll();
    mac.advance(60);
    EXPECT_TRUE(monitor->isDark());
    EXPECT_EQ(idleCalls, 1) << "the poll only looks for input";

    log.clear();
    // The keys have been dark for 62.27 s when the pointer moves and for at most 62.32 s when it
    // is noticed. Both round to the 62.3 s in the log.
    mac.advance(2.27);
    mac.movePointer();
    mac.advance(0.05);
    EXPECT_FALSE(monitor->isDark());
    EXPECT_TRUE(monitor->isWatching());
    EXPECT_EQ(activityCalls, 1);
    EXPECT_EQ(log.texts(), QStringList{"Input after 62.3 s dark, keys on"});
    // Back to a single check, planned from the input just seen.
    const auto timer = onlyTimer();
    ASSERT_TRUE(timer);
    EXPECT_FALSE(timer->interval);
    // The deadline counts from the input, which may be older than the present moment by up to one
    // poll, hence the tolerance.
    EXPECT_NEAR(timer->deadline - mac.now(), 30, IdleOffMonitor::kDarkPollInterval);
}

TEST_F(IdleOffMonitorTest, GoingDarkListsTheKeyboardsAfresh)
{
    build();
    setCustomTimeout(30);
    // Counted after build() but before the second keyboard is attached, so the difference below is
    // that keyboard's handle.
    const int atStart = mac.outstandingHandles();
    mac.attachExternalKeyboard();
    monitor->start();
    mac.advance(30);
    ASSERT_TRUE(monitor->isDark());
    EXPECT_EQ(mac.outstandingHandles(), atStart + 1) << "the new keyboard is watched";

    mac.advance(1);
    // The list is renewed on going dark, so the keys must wake and go dark again before the
    // removal can show.
    mac.pressKey();
    mac.advance(1);
    ASSERT_FALSE(monitor->isDark());
    mac.removeExternalKeyboard();
    // The key was pressed at 31 s, so its 30 s end at 61 s, inside this step to 62 s.
    mac.advance(30);
    ASSERT_TRUE(monitor->isDark());
    EXPECT_EQ(mac.outstandingHandles(), atStart) << "the removed keyboard is let go";
    EXPECT_EQ(mac.invalidReleases(), 0);
}

// An effective timeout of 0 while dark means "never dim": the keys come back at once.
TEST_F(IdleOffMonitorTest, CustomTimeoutOfZeroWhileDarkWakesAtOnce)
{
    build();
    goDarkAfter(30);
    setCustomTimeout(0);
    // The wake happens within this call; the clock does not move before the checks below.
    monitor->settingsChanged(true);
    EXPECT_FALSE(monitor->isDark());
    EXPECT_EQ(activityCalls, 1);
    // With no timeout to wait for, the monitor falls back to its longest interval between checks.
    expectCheckAt(mac.now() + IdleOffMonitor::kMaxCheckInterval);
}

TEST_F(IdleOffMonitorTest, SystemTimeOfZeroWhileDarkWakesAtOnce)
{
    mac.setIdleDimTime(30);
    build();
    monitor->start();
    mac.advance(30);
    ASSERT_TRUE(monitor->isDark());
    // The same rule reached through the system's notification instead of a setting, so it needs
    // the queue to run first.
    mac.setIdleDimTime(0);
    mac.scheduler().runPending();
    EXPECT_FALSE(monitor->isDark());
    EXPECT_EQ(activityCalls, 1);
}

TEST_F(IdleOffMonitorTest, SettingsChangeWhileDarkCountsAsInputAtTheNextPoll)
{
    setFlag(keys::kWakeOnlyForKeystrokes, true);
    build();
    goDarkAfter(30);
    mac.advance(10);
    mac.movePointer(); // the pointer alone does not count
    setCustomTimeout(45);
    monitor->settingsChanged(true);
    // The change alone does not wake the keys, as the new timeout is not 0. It counts as input,
    // and the poll one interval later notices it.
    EXPECT_TRUE(monitor->isDark());
    mac.advance(IdleOffMonitor::kDarkPollInterval);
    EXPECT_FALSE(monitor->isDark());
    EXPECT_EQ(activityCalls, 1);
}

TEST_F(IdleOffMonitorTest, StopEndsTheDarkPeriodSilently)
{
    build();
    goDarkAfter(30);
    // Stopping ends the dark state without the activity callback, so whoever stops the monitor
    // must restore the keys itself.
    monitor->stop();
    EXPECT_FALSE(monitor->isDark());
    EXPECT_FALSE(monitor->isWatching());
    EXPECT_EQ(activityCalls, 0);
    EXPECT_FALSE(onlyTimer());

    // Not watching: neither settings nor time wake anything up.
    monitor->settingsChanged(true);
    mac.movePointer();
    mac.advance(3600);
    EXPECT_FALSE(onlyTimer());
    EXPECT_EQ(idleCalls, 1);
    EXPECT_EQ(activityCalls, 0);
}

TEST_F(IdleOffMonitorTest, StartWhileWatchingStartsOver)
{
    build();
    goDarkAfter(30);
    mac.advance(5);
    monitor->start();
    EXPECT_FALSE(monitor->isDark());
    EXPECT_EQ(activityCalls, 0);
    // The last input is 35 s old, yet the full 30 s lie ahead: a start counts idleness from its
    // own moment. Otherwise the keys would go dark again at once.
    expectCheckAt(mac.now() + 30);
}

TEST_F(IdleOffMonitorTest, CallbacksThatRestartTheMonitorKeepOneTimer)
{
    build();
    // What the controller does on waking: start again from inside the callback.
    monitor->setOnActivity([this] {
        ++activityCalls;
        // start() runs while the monitor is still handling the wake. Planning a check both here
        // and after the callback would leave two timers, which onlyTimer() reports.
        monitor->start();
    });
    goDarkAfter(30);
    mac.advance(1);
    mac.movePointer();
    mac.advance(0.05);
    EXPECT_EQ(activityCalls, 1);
    expectCheckAt(mac.now() + 30);
}

TEST_F(IdleOffMonitorTest, NothingRunsOnceTheMonitorIsGone)
{
    build();
    setCustomTimeout(30);
    monitor->start();
    mac.setIdleDimTime(10); // its notification is queued for the main thread
    // The queued notification now outlives its monitor. When the clock advances it must find
    // nobody to call, and the cancelled check must not run either.
    monitor.reset();
    EXPECT_FALSE(onlyTimer());
    mac.advance(120);
    EXPECT_EQ(idleCalls, 0);
    EXPECT_TRUE(log.texts().isEmpty());
}

// The framework's idle-dim notification arrives on its own thread; the monitor must only see
// it on the main thread. Run under ThreadSanitizer too.
TEST_F(IdleOffMonitorTest, CrossThreadIdleDimNotificationReachesTheMainThread)
{
    mac.setIdleDimTime(300);
    build();
    monitor->start();
    // Leaves 20 s of idleness, less than the first two times announced below but more than the
    // last.
    mac.advance(20);
    for (const double seconds : {200.0, 100.0, 15.0}) {
        mac.setIdleDimTime(seconds);
        // Three changes are waiting in the queue, and the monitor must still hold the 300 s it
        // started with.
        EXPECT_DOUBLE_EQ(monitor->systemTimeout(), 300) << "touched before the main thread ran";
    }
    mac.scheduler().runPending();
    EXPECT_DOUBLE_EQ(monitor->systemTimeout(), 15);
    // The last value wins: 20 s of idleness exceed 15 s, so the keys go dark while the queue is
    // worked off.
    EXPECT_TRUE(monitor->isDark());
}

// The same path with the framework's thread running while the main thread drives the clock:
// a handler that touched the monitor off the main thread would race with its checks.
TEST_F(IdleOffMonitorTest, CrossThreadNotificationsDuringActivityAreSerialisedOnTheMainThread)
{
    constexpr int notifications = 200;
    constexpr double seconds = 45;
    mac.setIdleDimTime(300);
    build();
    monitor->start();
    // Set before the thread starts, so a check that reads the time itself finds the same 45 s the
    // thread announces. This call queues a notification of its own.
    mac.setIdleDimTime(seconds); // what the framework will keep announcing
    // Atomic because the framework thread sets it while the main thread reads it in its loop.
    std::atomic<bool> done{false};
    std::thread framework([&] {
        const QString key = QString::fromLatin1(CoreBrightnessBackend::kIdleDimTimeKey);
        for (int i = 0; i < notifications; ++i)
            mac.sendServiceNotification(key, seconds);
        done = true;
    });
    while (!done) {
        // Moving the pointer in each round keeps the idle time near 0.01 s, so the keys stay lit
        // whatever the number of rounds.
        mac.movePointer();
        mac.advance(0.01);
    }
    // After the join no more notifications can be queued, so the next runPending() handles the
    // last of them.
    framework.join();
    mac.scheduler().runPending();
    EXPECT_DOUBLE_EQ(monitor->systemTimeout(), seconds);
    // A notification is logged even if the time is unchanged: 200 from the thread and 1 from
    // setIdleDimTime() make 201. A lost or doubled delivery would change the count.
    EXPECT_EQ(log.texts().count("macOS inactivity time is now 45.000000 s"), notifications + 1);
    EXPECT_FALSE(monitor->isDark());
}

} // namespace
} // namespace vespera
