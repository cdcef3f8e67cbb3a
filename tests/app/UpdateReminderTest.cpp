/*
 * Drives an UpdateReminder through a simulated updater, display, window list and clock. A
 * downloaded update hands the reminder an install action, which it keeps until a check ten seconds
 * later finds the display asleep; a marker in the user defaults is written before the action runs.
 * Further tests cover the version published for scheduled updates, and the timed passes that raise
 * the framework's windows until activation lowers them again. The tests advance the clock
 * themselves, so a deadline can be checked just before and exactly when it falls due.
 */
#include "app/UpdateReminder.h"

#include "common/LogCapture.h"
#include "common/QtPrinters.h"
#include "common/SimAppServices.h"
#include "platform/DefaultsKeys.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

namespace vespera {
namespace {

using platform::kFloatingWindowLevel;
using platform::kNormalWindowLevel;
using platform::UpdateItem;
using platform::UpdateState;
using platform::WindowInfo;
using WindowCall = sim::SimApplicationWindows::Call;

// Holds the version number as well, so it matches only in tests that announce update 2.0.
const QString kDownloadedLine =
    QStringLiteral("Update 2.0 downloaded, installing the next time the screen sleeps");
const QString kInstallingLine =
    QStringLiteral("Screen asleep, installing the update and relaunching");

// The relaunch is only recorded here, not carried out: the same reminder lives on, and a test can
// look at what it left behind. The controller is declared after the reminder and so destroyed
// before it, which matters because it was given the reminder as its delegate.
class UpdateReminderTest : public ::testing::Test {
protected:
    UpdateReminderTest()
    {
        // The marker is sampled inside the hook because a look after the fact could not tell
        // whether it was written before the relaunch or after it.
        sim.updateFramework.setRelaunchHook([this] {
            ++relaunches;
            markerAtRelaunch = sim.mac.defaults().boolForKey(keys::kRelaunchedForAutomaticUpdate);
        });
        reminder = std::make_unique<UpdateReminder>(sim.platform(), sim.windows,
                                                    sim.services().applicationCenter);
        // The reminder is passed twice, once for each delegate role. The updater is fetched only
        // after this call has made the controller.
        controller = sim.updateFramework.makeStandardUpdaterController(true, *reminder, *reminder);
        updater = sim.updateFramework.updater();
    }

    // Reads the marker's value. Tests that need the key to be absent altogether ask contains()
    // instead.
    bool marker() { return sim.mac.defaults().boolForKey(keys::kRelaunchedForAutomaticUpdate); }
    quintptr addWindow(const QString& className, const QString& controllerClassName,
                       bool visible = true, int level = kNormalWindowLevel)
    {
        // The 0 only fills the id field; tests use the id that the simulation returns.
        return sim.windows.addWindow(WindowInfo{0, className, controllerClassName, visible, level});
    }
    // The id must belong to a window in the list, since the result is dereferenced unchecked.
    int levelOf(quintptr id) const { return sim.windows.window(id)->level; }

    SimAppServices sim;
    LogCapture log{"com.vesp.Updates"};
    int relaunches = 0;
    bool markerAtRelaunch = false;
    std::unique_ptr<UpdateReminder> reminder;
    std::unique_ptr<platform::UpdaterController> controller;
    sim::SimUpdater* updater = nullptr;
};

// --- deferring a downloaded update to the next screen sleep ---

TEST_F(UpdateReminderTest, InstallsAfterTenSecondsOfScreenSleep)
{
    EXPECT_TRUE(updater->announceDownloadedUpdate(UpdateItem{QStringLiteral("2.0")}));
    EXPECT_EQ(log.texts(), QStringList{kDownloadedLine});
    EXPECT_TRUE(reminder->hasInstallAction());

    // The ten seconds start here and not at the download: nothing is installed at 9.99 s, and the
    // remaining 0.01 s brings the check.
    sim.mac.sleepDisplay();
    sim.mac.advance(9.99);
    EXPECT_EQ(relaunches, 0);
    EXPECT_FALSE(marker());

    sim.mac.advance(0.01);
    EXPECT_EQ(relaunches, 1);
    // The marker is written before the action relaunches the program.
    EXPECT_TRUE(markerAtRelaunch);
    EXPECT_EQ(updater->installedUpdate()->displayVersionString, QStringLiteral("2.0"));
    EXPECT_EQ(log.texts(), (QStringList{kDownloadedLine, kInstallingLine}));
}

// Calls the reminder directly instead of going through the updater. No
// updaterWillRelaunchApplication arrives on this path, so the marker seen by the action must have
// been written by the reminder's own check.
TEST_F(UpdateReminderTest, MarkerIsWrittenBeforeTheActionRuns)
{
    // An action of the framework's that relaunches without announcing it first.
    std::optional<bool> markerWhenInvoked;
    reminder->willInstallUpdateOnQuit(UpdateItem{QStringLiteral("2.0")},
                                      [&] { markerWhenInvoked = marker(); });
    sim.mac.sleepDisplay();
    sim.mac.advance(10);
    // The optional keeps two failures apart: it stays empty if the action never ran, and holds
    // false if the action ran before the marker was written.
    EXPECT_EQ(markerWhenInvoked, std::optional<bool>(true));
}

// Waking does not cancel a check that is already scheduled; the check itself looks at the display
// when it falls due. So the one from t = 0 installs at t = 10, although the display has by then
// been asleep again for only four seconds.
TEST_F(UpdateReminderTest, SeveralPendingChecksFirstAsleepOneInstalls)
{
    updater->announceDownloadedUpdate(UpdateItem{QStringLiteral("2.0")});
    sim.mac.sleepDisplay(); // t = 0: check at 10
    sim.mac.advance(3);
    sim.mac.wakeDisplay(); // t = 3
    sim.mac.advance(3);
    sim.mac.sleepDisplay(); // t = 6: check at 16
    // Both checks, due at 10 and at 16, are still waiting at t = 6.
    EXPECT_EQ(sim.mac.scheduler().pendingTimers().size(), 2u);

    sim.mac.advance(3.99);
    EXPECT_EQ(relaunches, 0);
    sim.mac.advance(0.01); // t = 10: the display is asleep again
    EXPECT_EQ(relaunches, 1);
    EXPECT_TRUE(markerAtRelaunch);
}

// The check due at 10 s still runs but finds the display awake since 9.5 s, and the update stays
// uninstalled.
TEST_F(UpdateReminderTest, WakingWithinTenSecondsInstallsNothing)
{
    updater->announceDownloadedUpdate(UpdateItem{QStringLiteral("2.0")});
    // Drops the line about the download, so that the empty log at the end speaks for the check
    // alone.
    log.clear();
    sim.mac.sleepDisplay();
    sim.mac.advance(9.5);
    sim.mac.wakeDisplay();
    sim.mac.advance(60);

    EXPECT_EQ(relaunches, 0);
    EXPECT_FALSE(sim.mac.defaults().contains(keys::kRelaunchedForAutomaticUpdate));
    EXPECT_TRUE(log.texts().isEmpty());
}

// Without a stored action the sleep does not even start a timer, so there is no check that could
// write the marker or log anything.
TEST_F(UpdateReminderTest, ScreenSleepWithoutADownloadedUpdateSchedulesNothing)
{
    sim.mac.sleepDisplay();
    EXPECT_TRUE(sim.mac.scheduler().pendingTimers().empty());
    sim.mac.advance(60);
    EXPECT_FALSE(sim.mac.defaults().contains(keys::kRelaunchedForAutomaticUpdate));
    EXPECT_TRUE(log.texts().isEmpty());
}

// The wait counts from the download, not from the earlier sleep: asleep at 0, downloaded at 2,
// installed at 12. Counting from the sleep would already have relaunched by the look at 11.99.
TEST_F(UpdateReminderTest, DownloadWhileTheDisplaySleepsStartsTheCheckAtOnce)
{
    sim.mac.sleepDisplay();
    sim.mac.advance(2);
    updater->announceDownloadedUpdate(UpdateItem{QStringLiteral("2.0")});
    sim.mac.advance(9.99);
    EXPECT_EQ(relaunches, 0);
    sim.mac.advance(0.01);
    EXPECT_EQ(relaunches, 1);
    EXPECT_TRUE(markerAtRelaunch);
}

// There is room for one action only, so the check at 10 s runs the one from 2.1 and the one from
// 2.0 is gone.
TEST_F(UpdateReminderTest, LaterDownloadReplacesTheStoredAction)
{
    updater->announceDownloadedUpdate(UpdateItem{QStringLiteral("2.0")});
    updater->announceDownloadedUpdate(UpdateItem{QStringLiteral("2.1")});
    sim.mac.sleepDisplay();
    sim.mac.advance(10);
    // Fatal on failure, because the next line dereferences the result.
    ASSERT_TRUE(updater->installedUpdate());
    EXPECT_EQ(updater->installedUpdate()->displayVersionString, QStringLiteral("2.1"));
}

// The check is still scheduled when the reminder goes away, and the simulation's scheduler
// outlives it. Running past the due time at 10 s shows that the callback does not act for a
// destroyed reminder.
TEST_F(UpdateReminderTest, PendingCheckOfADestroyedReminderDoesNothing)
{
    updater->announceDownloadedUpdate(UpdateItem{QStringLiteral("2.0")});
    sim.mac.sleepDisplay();
    // The controller goes first, as it was given references to the reminder.
    controller.reset();
    reminder.reset();
    sim.mac.advance(20);
    EXPECT_EQ(relaunches, 0);
    EXPECT_FALSE(sim.mac.defaults().contains(keys::kRelaunchedForAutomaticUpdate));
}

// Compares against counts taken beforehand, so other observers in the simulation do not matter.
// The reminder accounts for one observer at the workspace center and one at the default center.
TEST_F(UpdateReminderTest, ObserversAreRemovedOnDestruction)
{
    const int workspaceWith = sim.mac.workspaceObserverCount();
    const int defaultWith = sim.mac.defaultObserverCount();
    controller.reset();
    reminder.reset();
    EXPECT_EQ(sim.mac.workspaceObserverCount(), workspaceWith - 1);
    EXPECT_EQ(sim.mac.defaultObserverCount(), defaultWith - 1);
}

// The framework's announcement is enough by itself: no update was downloaded and no display sleep
// came before it.
TEST_F(UpdateReminderTest, WillRelaunchWritesTheMarker)
{
    reminder->updaterWillRelaunchApplication();
    EXPECT_TRUE(marker());
}

// --- answers and gentle reminders ---

TEST_F(UpdateReminderTest, FixedAnswers)
{
    EXPECT_TRUE(reminder->supportsGentleScheduledUpdateReminders());
    // The answer must not depend on immediate focus, so both values are tried.
    for (const bool immediateFocus : {false, true})
        EXPECT_FALSE(reminder->standardUserDriverShouldHandleShowingScheduledUpdate(
            UpdateItem{QStringLiteral("2.0")}, immediateFocus));
    // True even for an action that does nothing: the reminder takes over the installation without
    // looking at what it was handed.
    EXPECT_TRUE(reminder->willInstallUpdateOnQuit(UpdateItem{QStringLiteral("2.0")}, [] {}));
}

struct ShowingCase {
    const char* name;
    bool handleShowingUpdate;
    bool userInitiated;
    bool publishes;
};
void PrintTo(const ShowingCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one from UpdateReminderTest.
class UpdateReminderShowingTest : public UpdateReminderTest,
                                  public ::testing::WithParamInterface<ShowingCase> {};

// A version is published only if the framework leaves the showing to the reminder and the user did
// not ask for the check. Of the four combinations that is just false, false.
TEST_P(UpdateReminderShowingTest, PublishesOnlyScheduledUpdatesItShowsItself)
{
    const ShowingCase& c = GetParam();
    reminder->standardUserDriverWillHandleShowingUpdate(
        c.handleShowingUpdate, UpdateItem{QStringLiteral("2.0")}, UpdateState{c.userInitiated});

    EXPECT_EQ(reminder->hasAvailableVersion(), c.publishes);
    EXPECT_EQ(reminder->availableVersionText(), c.publishes ? QStringLiteral("2.0") : QString());
    // When the framework shows the update, its windows are brought forward.
    const bool activated =
        !sim.windows.calls().empty() && sim.windows.calls().front().kind == WindowCall::Activate;
    // Looks at the first window call only; the size check before front() covers the cases in which
    // no window was touched.
    EXPECT_EQ(activated, c.handleShowingUpdate);
}

// All four combinations of the two flags.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateReminderShowingTest,
    ::testing::Values(ShowingCase{"ScheduledShownByFramework", true, false, false},
                      ShowingCase{"UserCheckShownByFramework", true, true, false},
                      ShowingCase{"ScheduledLeftToUs", false, false, true},
                      ShowingCase{"UserCheckLeftToUs", false, true, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The five seconds span the whole run of raising passes, so the window is looked at in its final
// state.
TEST_F(UpdateReminderTest, UserInitiatedCheckNeverPublishesAVersion)
{
    updater->setAvailableUpdate(UpdateItem{QStringLiteral("2.0")});
    updater->checkForUpdates();
    sim.mac.advance(5);
    EXPECT_FALSE(reminder->hasAvailableVersion());
    // The framework's own window came up and was raised instead.
    ASSERT_EQ(updater->openWindows().size(), 1);
    EXPECT_EQ(levelOf(updater->openWindows().front()), kFloatingWindowLevel);
}

// Only real changes of the published version may notify: the count goes 1 for 2.0, 2 when it is
// attended to, 3 for 2.1 and 4 when the session finishes. The repeated presentation and the second
// finish add nothing.
TEST_F(UpdateReminderTest, ScheduledUpdateIsPublishedUntilAttendedOrFinished)
{
    QSignalSpy changed(reminder.get(), &UpdateReminder::availableVersionChanged);
    const UpdateItem item{QStringLiteral("2.0")};

    EXPECT_FALSE(updater->presentUpdate(item, UpdateState{false}));
    EXPECT_EQ(reminder->availableVersion(), QStringLiteral("2.0"));
    updater->presentUpdate(item, UpdateState{false}); // the same version: no notification
    EXPECT_EQ(changed.count(), 1);

    updater->receiveUserAttention(item);
    EXPECT_FALSE(reminder->hasAvailableVersion());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(sim.windows.calls().front().kind, WindowCall::Activate);

    updater->presentUpdate(UpdateItem{QStringLiteral("2.1")}, UpdateState{false});
    EXPECT_EQ(reminder->availableVersion(), QStringLiteral("2.1"));
    updater->finishUpdateSession();
    EXPECT_FALSE(reminder->hasAvailableVersion());
    updater->finishUpdateSession(); // already clear: no notification
    EXPECT_EQ(changed.count(), 4);
}

// Whether a version is available is kept apart from its text, so callers must ask
// hasAvailableVersion() and not test the string for being empty.
TEST_F(UpdateReminderTest, EmptyVersionStringStillCountsAsAvailable)
{
    reminder->standardUserDriverWillHandleShowingUpdate(false, UpdateItem{QString()},
                                                        UpdateState{false});
    EXPECT_TRUE(reminder->hasAvailableVersion());
    EXPECT_EQ(reminder->availableVersion(), QString());
}

// --- keeping the framework's windows in front ---

TEST_F(UpdateReminderTest, UpdateWindowsAreVisibleFrameworkWindowsAndAlerts)
{
    // Recognized by its controller's class name; the window class NSWindow alone would not be
    // enough.
    const quintptr framework =
        addWindow(QStringLiteral("NSWindow"), sim::SimUpdater::kUpdateWindowController);
    const quintptr alert = addWindow(QStringLiteral("NSAlertPanel"), QString());
    addWindow(QStringLiteral("SettingsWindow"), QStringLiteral("SettingsController"));
    // This window and the next would match by name and are left out only because they are not
    // visible.
    addWindow(QStringLiteral("NSWindow"), sim::SimUpdater::kStatusWindowController, false);
    addWindow(QStringLiteral("NSAlertPanel"), QString(), false);
    addWindow(QStringLiteral("NSWindow"), QStringLiteral("MyVUController")); // prefix not leading
    addWindow(QStringLiteral("NSPanel"), QStringLiteral("vuLowercase"));
    // Neither a system panel nor run by a framework controller: its own class name, with Alert in
    // the middle, is what qualifies it.
    const quintptr customAlert =
        addWindow(QStringLiteral("VesperaAlertWindow"), QStringLiteral("Other"));

    QList<quintptr> ids;
    for (const WindowInfo& window : UpdateReminder::updateWindows(sim.windows))
        ids << window.id;
    // The comparison includes the order, which is the order in which the windows were added.
    EXPECT_EQ(ids, (QList<quintptr>{framework, alert, customAlert}));
}

// Activation comes at once, while the raising is left to passes from 0.1 s to 5.0 s, since the
// framework may open its windows a little later. With the default handler, activation would also
// lower the window that is already floating and add calls to the list compared below.
TEST_F(UpdateReminderTest, RaisingPassesRunForFiveSeconds)
{
    // The program is already active, so activating it posts nothing.
    sim.windows.setActivationHandler({});
    const quintptr update =
        addWindow(QStringLiteral("NSWindow"), sim::SimUpdater::kUpdateWindowController);
    const quintptr alert = addWindow(QStringLiteral("NSAlertPanel"), QString());
    const quintptr settings = addWindow(QStringLiteral("SettingsWindow"), QString());
    // A framework window that is floating from the start: it must not appear among the raising
    // calls.
    const quintptr raisedAlready =
        addWindow(QStringLiteral("NSPanel"), sim::SimUpdater::kStatusWindowController, true,
                  kFloatingWindowLevel);

    const double start = sim.mac.now();
    // Turns a time since the start into a step for advance(): from 1.0, advanceTo(1.1) steps by
    // about 0.1. Measuring from the start each time keeps rounding errors from adding up.
    const auto advanceTo = [&](double t) { sim.mac.advance(start + t - sim.mac.now()); };
    reminder->bringUpdateWindowsForward();
    EXPECT_EQ(sim.windows.calls(), std::vector<WindowCall>{WindowCall{WindowCall::Activate}});
    sim.windows.clearCalls();

    advanceTo(0.09);
    EXPECT_EQ(levelOf(update), kNormalWindowLevel);

    advanceTo(0.1); // the first pass
    EXPECT_EQ(levelOf(update), kFloatingWindowLevel);
    EXPECT_EQ(levelOf(alert), kFloatingWindowLevel);
    EXPECT_EQ(levelOf(settings), kNormalWindowLevel);
    // Each window gets its level first and is then ordered to the front, one window after the
    // other. The settings window and the one already floating do not occur.
    EXPECT_EQ(sim.windows.calls(),
              (std::vector<WindowCall>{{WindowCall::SetLevel, update, kFloatingWindowLevel},
                                       {WindowCall::OrderFrontRegardless, update},
                                       {WindowCall::SetLevel, alert, kFloatingWindowLevel},
                                       {WindowCall::OrderFrontRegardless, alert}}));
    const QStringList raisedLines = {
        QStringLiteral("Raised VU window NSWindow above other apps"),
        QStringLiteral("Raised VU window NSAlertPanel above other apps")};
    EXPECT_EQ(log.texts(), raisedLines);

    // Windows at the floating level are left alone by later passes, and say nothing.
    advanceTo(1.0);
    EXPECT_EQ(log.texts(), raisedLines);
    EXPECT_EQ(levelOf(raisedAlready), kFloatingWindowLevel);
    EXPECT_EQ(sim.windows.calls().size(), 4u);

    // A window the framework opens later is caught by the next pass...
    const quintptr late =
        addWindow(QStringLiteral("NSWindow"), sim::SimUpdater::kUpdateWindowController);
    advanceTo(1.1);
    EXPECT_EQ(levelOf(late), kFloatingWindowLevel);

    // ...up to the last pass at 5.0 s, and by none after it.
    advanceTo(4.95);
    // Lowered by hand to give the last pass something to raise. Lowered once more after 5.0 s, it
    // stays down, which shows that the passes have ended.
    sim.windows.setLevel(update, kNormalWindowLevel);
    advanceTo(5.0);
    EXPECT_EQ(levelOf(update), kFloatingWindowLevel);
    sim.windows.setLevel(update, kNormalWindowLevel);
    const quintptr tooLate =
        addWindow(QStringLiteral("NSWindow"), sim::SimUpdater::kUpdateWindowController);
    advanceTo(15.0);
    EXPECT_EQ(levelOf(update), kNormalWindowLevel);
    EXPECT_EQ(levelOf(tooLate), kNormalWindowLevel);
}

// The test never asks for raising itself; showing the alert is enough to start the passes, the
// first of which comes after 0.1 s.
TEST_F(UpdateReminderTest, ModalAlertIsRaised)
{
    const quintptr alert = updater->showModalAlert();
    sim.mac.advance(0.1);
    EXPECT_EQ(levelOf(alert), kFloatingWindowLevel);
}

// Lowering undoes only what raising does: a window must be visible, count as an update window and
// be exactly at the floating level. The last three windows each miss one of these conditions and
// keep their level.
TEST_F(UpdateReminderTest, ActivationLowersRaisedUpdateWindows)
{
    const quintptr update =
        addWindow(QStringLiteral("NSWindow"), sim::SimUpdater::kUpdateWindowController, true,
                  kFloatingWindowLevel);
    const quintptr alert =
        addWindow(QStringLiteral("NSAlertPanel"), QString(), true, kFloatingWindowLevel);
    const quintptr otherLevel =
        addWindow(QStringLiteral("NSWindow"), sim::SimUpdater::kUpdateWindowController, true, 5);
    const quintptr ownFloating =
        addWindow(QStringLiteral("SplashWindow"), QString(), true, kFloatingWindowLevel);
    const quintptr hidden =
        addWindow(QStringLiteral("NSWindow"), sim::SimUpdater::kUpdateWindowController, false,
                  kFloatingWindowLevel);

    sim.mac.postDefaultNotification(platform::notifications::kApplicationDidBecomeActive);

    EXPECT_EQ(levelOf(update), kNormalWindowLevel);
    EXPECT_EQ(levelOf(alert), kNormalWindowLevel);
    EXPECT_EQ(levelOf(otherLevel), 5);
    EXPECT_EQ(levelOf(ownFloating), kFloatingWindowLevel);
    EXPECT_EQ(levelOf(hidden), kFloatingWindowLevel);
    // The notification was posted directly, so no Activate call comes first. Lowered windows are
    // made key as well, whereas raising only orders them to the front.
    EXPECT_EQ(sim.windows.calls(),
              (std::vector<WindowCall>{{WindowCall::SetLevel, update, kNormalWindowLevel},
                                       {WindowCall::MakeKeyAndOrderFront, update},
                                       {WindowCall::SetLevel, alert, kNormalWindowLevel},
                                       {WindowCall::MakeKeyAndOrderFront, alert}}));
}

} // namespace
} // namespace vespera
