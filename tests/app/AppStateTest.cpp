/*
 * Runs AppState against a simulated Mac and checks when it starts, what it restores and how the
 * launch-at-login switch reaches the login-item service. A test prepares defaults or a service
 * status on the shared fixture, builds a state, and then lets the scheduler's pending start-up
 * task run or calls start() itself. Register and unregister calls are made by a worker, so tests
 * drain it with settle() before they read the recorded calls. The simulation outlives the states
 * built on it, which lets one test play several launches in a row.
 */
#include "app/AppState.h"

#include "app/PowerStateObserver.h"
#include "common/QtPrinters.h"
#include "common/SimAppServices.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/DefaultsKeys.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace vespera {
namespace {

using platform::LoginItemStatus;
using Call = sim::SimLoginItem::Call;

class AppStateTest : public ::testing::Test {
protected:
    // Another call builds a second state over the same simulation, so defaults left by one launch
    // are what the next launch finds.
    std::unique_ptr<AppState> makeState()
    {
        return std::make_unique<AppState>(sim.platform(), sim.technique(), sim.services());
    }
    // Waits for the login-item worker to hand every choice to the service.
    static void settle(AppState& state) { state.loginItemWorker().drain(); }
    // Status queries are left out, so the one that start() makes does not disturb the counts of
    // real changes.
    int changeCalls() const
    {
        return sim.loginItem.count(Call::Register) + sim.loginItem.count(Call::Unregister);
    }

    SimAppServices sim;
};

// --- start-up and the relaunch marker ---

struct LaunchCase {
    // Also used as the suffix of the generated test name, so it must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    QVariant marker; // invalid: absent
    // An invalid value leaves the key unset here too.
    QVariant level;
    bool startsByItself;
    // Can be 0 although the program starts, when the stored level is off the scale.
    int levelAfterStartup;
};
// googletest finds this through the namespace of its argument and prints the name instead of the
// raw bytes of the case.
void PrintTo(const LaunchCase& c, std::ostream* os)
{
    *os << c.name;
}

class AppStateLaunchTest : public AppStateTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(AppStateLaunchTest, StartsAndRestoresOnlyAfterAnAutomaticUpdateRelaunch)
{
    const LaunchCase& c = GetParam();
    if (c.marker.isValid())
        sim.mac.defaults().set(keys::kRelaunchedForAutomaticUpdate, c.marker);
    if (c.level.isValid())
        sim.mac.defaults().set(keys::kLevel, c.level);

    // The defaults have to be written before this point, because construction already takes the
    // marker away.
    auto state = makeState();
    // The start-up task runs after construction has returned, never inside it.
    EXPECT_FALSE(state->hasStarted());
    // Holds for cases that do not start as well: a marker that is false or comes without a usable
    // level is removed too.
    EXPECT_FALSE(sim.mac.defaults().contains(keys::kRelaunchedForAutomaticUpdate));

    sim.mac.scheduler().runPending();
    EXPECT_EQ(state->hasStarted(), c.startsByItself);
    EXPECT_EQ(state->powerObserver() != nullptr, c.startsByItself);
    EXPECT_EQ(state->brightnessController().currentLevel(), c.levelAfterStartup);
    // Active follows from the level, so a start with a rejected level leaves the backlight control
    // inactive.
    EXPECT_EQ(state->brightnessController().isActive(), c.levelAfterStartup > 0);
    // Nothing touches the system before the program has started.
    EXPECT_EQ(sim.loginItem.count(Call::Status), c.startsByItself ? 1 : 0);
    if (!c.startsByItself) {
        EXPECT_TRUE(sim.mac.brightnessCommands().empty());
    }
}

// A stored level of 0 prevents the start, whereas 27 or 2^32 + 7 lets the program start but stay
// at level 0. The number 1 is accepted as a marker, but the text "7" is not accepted as a level.
INSTANTIATE_TEST_SUITE_P(
    Launches, AppStateLaunchTest,
    ::testing::Values(LaunchCase{"NormalLaunch", QVariant(), 7, false, 0},
                      LaunchCase{"MarkerFalse", false, 7, false, 0},
                      LaunchCase{"MarkerWithLevel", true, 7, true, 7},
                      LaunchCase{"MarkerWithStandardLevel", true, 18, true, 18},
                      LaunchCase{"MarkerAsNumber", 1, 12, true, 12},
                      LaunchCase{"MarkerWithLevelZero", true, 0, false, 0},
                      LaunchCase{"MarkerWithoutLevel", true, QVariant(), false, 0},
                      LaunchCase{"MarkerWithTextLevel", true, QStringLiteral("7"), false, 0},
                      // 2^32 + 7 must not wrap around to level 7.
                      LaunchCase{"MarkerWithLevelBeyondInt", true, qint64{4294967303}, true, 0},
                      LaunchCase{"MarkerWithLevelAboveScale", true, 27, true, 0}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(AppStateTest, MarkerIsConsumedSoTheNextLaunchDoesNotRestore)
{
    sim.mac.defaults().set(keys::kRelaunchedForAutomaticUpdate, true);
    sim.mac.defaults().set(keys::kLevel, 14);
    {
        // The inner scope destroys the first state before the second is built, as a real relaunch
        // would end one process first.
        auto relaunched = makeState();
        sim.mac.scheduler().runPending();
        ASSERT_EQ(relaunched->brightnessController().currentLevel(), 14);
    }
    // The level 14 may still be stored, but without the marker it must not be restored.
    auto nextLaunch = makeState();
    sim.mac.scheduler().runPending();
    EXPECT_FALSE(nextLaunch->hasStarted());
    EXPECT_EQ(nextLaunch->brightnessController().currentLevel(), 0);
}

TEST_F(AppStateTest, StartupTaskOfADestroyedStateDoesNothing)
{
    sim.mac.defaults().set(keys::kRelaunchedForAutomaticUpdate, true);
    sim.mac.defaults().set(keys::kLevel, 7);
    // Destroys the state while its start-up task is still queued. These defaults start the program
    // at level 7 in the launch cases above, so the empty records below come from the destruction
    // and not from a missing marker.
    makeState().reset();
    sim.mac.scheduler().runPending();
    EXPECT_TRUE(sim.loginItem.calls().empty());
    EXPECT_TRUE(sim.mac.brightnessCommands().empty());
}

TEST_F(AppStateTest, StartActsOnlyOnce)
{
    auto state = makeState();
    // Counted after construction, so the growth measured below belongs to start() alone.
    const int observersBefore = sim.mac.workspaceObserverCount();
    state->start();
    PowerStateObserver* observer = state->powerObserver();
    ASSERT_NE(observer, nullptr);
    const int observersAfterStart = sim.mac.workspaceObserverCount();
    EXPECT_GT(observersAfterStart, observersBefore);

    state->start();
    // The same pointer shows that the second call kept the observer and did not replace it.
    EXPECT_EQ(state->powerObserver(), observer);
    EXPECT_EQ(sim.mac.workspaceObserverCount(), observersAfterStart);
    EXPECT_EQ(sim.loginItem.count(Call::Status), 1);
}

TEST_F(AppStateTest, ObserverConnectsSleepToTheControllerOnlyAfterStart)
{
    auto state = makeState();
    KeyboardBrightnessController& controller = state->brightnessController();
    controller.setLevel(18);

    sim.mac.sleepDisplay();
    EXPECT_FALSE(controller.isSuspendedForSleep());
    // Ends the first sleep, so the one after start() is a fresh change from awake to asleep.
    sim.mac.wakeDisplay();

    state->start();
    sim.mac.sleepDisplay();
    EXPECT_TRUE(controller.isSuspendedForSleep());
}

// --- launch at login ---

struct LoadCase {
    const char* name;
    LoginItemStatus status;
    bool launchAtLogin;
    // Expected number of Register calls made by start() itself, without anyone touching the
    // switch.
    int registerCalls;
};
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class AppStateLoginLoadTest : public AppStateTest,
                              public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AppStateLoginLoadTest, StartLoadsTheLoginItemStatus)
{
    const LoadCase& c = GetParam();
    sim.loginItem.setStatus(c.status);
    auto state = makeState();
    // Both spies are attached before start(), so a signal sent during the call is counted as well.
    QSignalSpy loaded(state.get(), &AppState::hasLoadedLaunchAtLoginChanged);
    QSignalSpy changed(state.get(), &AppState::launchAtLoginChanged);

    state->start();
    settle(*state);

    EXPECT_TRUE(state->hasLoadedLaunchAtLogin());
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(state->launchAtLogin(), c.launchAtLogin);
    // The property begins as false, so loading a status that means "off" is no change and sends no
    // signal.
    EXPECT_EQ(changed.count(), c.launchAtLogin ? 1 : 0);
    // An enabled item is registered once more; nothing else reaches the service.
    EXPECT_EQ(sim.loginItem.count(Call::Register), c.registerCalls);
    EXPECT_EQ(sim.loginItem.count(Call::Unregister), 0);
}

// Enabled is the one status that reads as on. RequiresApproval reads as off and is not registered
// again.
INSTANTIATE_TEST_SUITE_P(
    Statuses, AppStateLoginLoadTest,
    ::testing::Values(LoadCase{"NotRegistered", LoginItemStatus::NotRegistered, false, 0},
                      LoadCase{"Enabled", LoginItemStatus::Enabled, true, 1},
                      LoadCase{"RequiresApproval", LoginItemStatus::RequiresApproval, false, 0},
                      LoadCase{"NotFound", LoginItemStatus::NotFound, false, 0}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(AppStateTest, SwitchingBeforeStartChangesOnlyTheProperty)
{
    auto state = makeState();
    QSignalSpy changed(state.get(), &AppState::launchAtLoginChanged);

    // The second call repeats the value, so the two calls together give one signal.
    state->setLaunchAtLogin(true);
    state->setLaunchAtLogin(true);

    EXPECT_TRUE(state->launchAtLogin());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(state->hasLoadedLaunchAtLogin());
    EXPECT_TRUE(sim.loginItem.calls().empty());
}

TEST_F(AppStateTest, SwitchingAfterStartRegistersAndUnregisters)
{
    auto state = makeState();
    state->start();
    QSignalSpy changed(state.get(), &AppState::launchAtLoginChanged);

    state->setLaunchAtLogin(true);
    settle(*state);
    EXPECT_EQ(sim.loginItem.calls().back(), Call::Register);
    EXPECT_EQ(sim.loginItem.status(), LoginItemStatus::Enabled);

    state->setLaunchAtLogin(true); // the same value: nothing reaches the system
    settle(*state);
    EXPECT_EQ(changeCalls(), 1);

    state->setLaunchAtLogin(false);
    settle(*state);
    EXPECT_EQ(sim.loginItem.calls().back(), Call::Unregister);
    EXPECT_EQ(changeCalls(), 2);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(AppStateTest, FailedRegistrationKeepsTheRequestedValue)
{
    // Both directions fail, so the service's status stays as the test sets it while the property
    // follows the request.
    sim.loginItem.setRegisterFailure(QStringLiteral("Operation not permitted"));
    sim.loginItem.setUnregisterFailure(QStringLiteral("Operation not permitted"));
    auto state = makeState();
    state->start();

    state->setLaunchAtLogin(true);
    settle(*state);
    EXPECT_TRUE(state->launchAtLogin());
    EXPECT_EQ(sim.loginItem.status(), LoginItemStatus::NotRegistered);

    // The failed registration left the status at NotRegistered, so it is set by hand to give the
    // failing unregistration something to leave in place.
    sim.loginItem.setStatus(LoginItemStatus::Enabled);
    state->setLaunchAtLogin(false);
    settle(*state);
    EXPECT_FALSE(state->launchAtLogin());
    EXPECT_EQ(sim.loginItem.status(), LoginItemStatus::Enabled);
    // One attempt in each direction reached the service, although neither succeeded.
    EXPECT_EQ(changeCalls(), 2);
}

TEST_F(AppStateTest, RegistrationRunsInTheBackgroundAndQuittingWaitsForIt)
{
    auto state = makeState();
    state->start();
    state->setLaunchAtLogin(true);
    // Waits for the worker's call; it returns as soon as the call is made.
    ASSERT_TRUE(sim.loginItem.waitForChanges(1));
    EXPECT_EQ(sim.loginItem.count(Call::Register), 1);

    state->setLaunchAtLogin(false);
    // There is no settle() here on purpose: prepareToEnd() itself has to wait until the worker has
    // made the queued call.
    state->prepareToEnd(AppState::Ending::Quit);
    EXPECT_EQ(sim.loginItem.calls().back(), Call::Unregister) << "drained before the end";
}

TEST_F(AppStateTest, AppVersionComesFromTheBundleOnce)
{
    sim.bundle.setShortVersionString(QStringLiteral("2.3"));
    auto state = makeState();
    // Changed after construction, so reading "2.3" below proves that the version was taken once
    // and kept.
    sim.bundle.setShortVersionString(QStringLiteral("9.9"));
    EXPECT_EQ(state->appVersion().text(), QStringLiteral("2.3"));

    sim.bundle.setShortVersionString(std::nullopt);
    // A bundle without a version string falls back to "1.0".
    EXPECT_EQ(makeState()->appVersion().text(), QStringLiteral("1.0"));
}

} // namespace
} // namespace vespera
