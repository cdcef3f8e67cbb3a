/*
 * Drives the simulated update framework through announcing, presenting, installing and settings,
 * and checks which delegate callbacks arrive and in what order. One recorder plays both delegate
 * roles and appends to the fixture's log; the relaunch hook writes to the same log, so its place
 * among the callbacks can be checked too. Tests get their updater from makeUpdater, which stores a
 * new controller in the fixture and gives back a reference that is good only while that controller
 * lives. Defaults and windows belong to the fixture and outlast the updaters made in a test.
 */
#include "platform/InMemoryUserDefaults.h"
#include "platform/sim/SimApplicationWindows.h"
#include "platform/sim/SimUpdateFramework.h"

#include <gtest/gtest.h>

using namespace vespera;
using platform::UpdateItem;
using platform::UpdateState;

namespace {

// Both delegate roles, writing every callback into one log in the order it arrived.
class RecordingDelegate final : public platform::UpdaterDelegate,
                                public platform::UserDriverDelegate {
public:
    explicit RecordingDelegate(QStringList& sink)
        : log(sink)
    {}

    // Moves the handler into installNow without running it, so the test decides when, and how
    // often, the installation is asked for.
    bool willInstallUpdateOnQuit(const UpdateItem& item, std::function<void()> handler) override
    {
        log << "willInstallOnQuit " + item.displayVersionString;
        installNow = std::move(handler);
        return true;
    }
    void updaterWillRelaunchApplication() override { log << "willRelaunch"; }
    // Can log although it is const, because log is a reference and const doesn't reach the list
    // behind it.
    bool supportsGentleScheduledUpdateReminders() const override
    {
        log << "supportsGentle";
        return gentle;
    }
    // Declines the update. The presentation then goes on with handle false and no window opens.
    // Bools pass through arg as digits, so version 2.0 with immediate focus logs "shouldHandle 2.0
    // 1".
    bool standardUserDriverShouldHandleShowingScheduledUpdate(const UpdateItem& item,
                                                              bool immediateFocus) override
    {
        log << QString("shouldHandle %1 %2").arg(item.displayVersionString).arg(immediateFocus);
        return false;
    }
    void standardUserDriverWillHandleShowingUpdate(bool handle, const UpdateItem& item,
                                                   const UpdateState& state) override
    {
        log << QString("willHandle %1 %2 %3")
                   .arg(handle)
                   .arg(item.displayVersionString)
                   .arg(state.userInitiated);
    }
    void standardUserDriverDidReceiveUserAttention(const UpdateItem& item) override
    {
        log << "attention " + item.displayVersionString;
    }
    void standardUserDriverWillShowModalAlert() override { log << "modalAlert"; }
    void standardUserDriverWillFinishUpdateSession() override { log << "finishSession"; }

    // Belongs to the fixture and must outlive this delegate.
    QStringList& log;
    bool gentle = true;
    // Empty until an announced update hands over its handler.
    std::function<void()> installNow;
};

class SimUpdaterTest : public ::testing::Test {
protected:
    SimUpdaterTest()
    {
        // Shares the delegate's log so a test can see that the hook runs after willRelaunch.
        framework.setRelaunchHook([this] { log << "relaunch"; });
    }

    // The new controller is built first and the assignment then destroys the old one, so
    // references from earlier calls must not be used again. The stored defaults stay, which lets a
    // second call stand for a relaunched program.
    sim::SimUpdater& makeUpdater(bool starting = true)
    {
        controller = framework.makeStandardUpdaterController(starting, delegate, delegate);
        return *framework.updater();
    }

    // The member order matters: framework is built from defaults and windows, and delegate from
    // log. The controller comes last so that it is destroyed first, while everything it was given
    // still exists.
    platform::InMemoryUserDefaults defaults;
    sim::SimApplicationWindows windows;
    sim::SimUpdateFramework framework{defaults, windows};
    QStringList log;
    RecordingDelegate delegate{log};
    std::unique_ptr<platform::UpdaterController> controller;
};

TEST_F(SimUpdaterTest, InstallingRunsWillRelaunchThenTheHookOnce)
{
    auto& updater = makeUpdater();
    EXPECT_TRUE(updater.announceDownloadedUpdate({"2.0"}));
    ASSERT_TRUE(delegate.installNow);
    // Announcing only hands over the handler; no relaunch is logged until the handler is called.
    EXPECT_EQ(log, (QStringList{"willInstallOnQuit 2.0"}));

    delegate.installNow();
    delegate.installNow(); // the process is already going
    EXPECT_EQ(log, (QStringList{"willInstallOnQuit 2.0", "willRelaunch", "relaunch"}));
    EXPECT_EQ(updater.installedUpdate()->displayVersionString, "2.0");
}

TEST_F(SimUpdaterTest, InstallActionOutlivingItsUpdaterDoesNothing)
{
    makeUpdater().announceDownloadedUpdate({"2.0"});
    // Destroys the updater while the delegate still holds its install handler. The call that
    // follows must notice this and log neither willRelaunch nor relaunch.
    controller.reset();
    delegate.installNow();
    EXPECT_EQ(log, (QStringList{"willInstallOnQuit 2.0"}));
}

// A scheduled update first asks supportsGentle, and only a true answer leads on to shouldHandle. A
// user-initiated one skips both questions and is shown, whatever the delegate would have answered.
TEST_F(SimUpdaterTest, PresentingAnUpdateAsksTheDelegatesInOrder)
{
    const struct {
        const char* name;
        bool gentle;
        bool userInitiated;
        // The digits are bools: "willHandle 0 2.0 0" reads as handle false, version 2.0,
        // userInitiated false.
        QStringList expectedLog;
        bool windowShown;
    } cases[] = {
        {"scheduled, gentle reminders",
         true,
         false,
         {"supportsGentle", "shouldHandle 2.0 1", "willHandle 0 2.0 0"},
         false},
        {"scheduled, no gentle reminders",
         false,
         false,
         {"supportsGentle", "willHandle 1 2.0 0"},
         true},
        {"user-initiated", true, true, {"willHandle 1 2.0 1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by all rounds, so entries from the previous one have to go first.
        log.clear();
        delegate.gentle = c.gentle;
        auto& updater = makeUpdater();
        EXPECT_EQ(updater.presentUpdate({"2.0"}, UpdateState{c.userInitiated}, true),
                  c.windowShown);
        EXPECT_EQ(log, c.expectedLog);
        EXPECT_EQ(updater.openWindows().size(), c.windowShown ? 1 : 0);
        // Comes after the comparisons because ending a session closes its windows and can add
        // finishSession to the log.
        updater.finishUpdateSession();
    }
}

TEST_F(SimUpdaterTest, SessionCallbacksAndWindows)
{
    auto& updater = makeUpdater();
    updater.setAvailableUpdate(UpdateItem{"3.1"});
    // A check counts as user-initiated, so the available update is shown without asking the
    // delegate: handle and userInitiated are both 1 in the log.
    updater.checkForUpdates();
    updater.receiveUserAttention({"3.1"});
    const quintptr alert = updater.showModalAlert();
    EXPECT_EQ(log, (QStringList{"willHandle 1 3.1 1", "attention 3.1", "modalAlert"}));

    // The update window carries the framework's controller prefix; the alert has no
    // controller but an alert class.
    const auto shown = windows.windows();
    // The update window opened before the alert, so it is first in the list. ASSERT stops the test
    // here if the indexing below would run past the end.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].controllerClassName.startsWith(platform::kUpdateWindowControllerPrefix));
    EXPECT_TRUE(shown[0].visible);
    EXPECT_EQ(shown[1].id, alert);
    EXPECT_TRUE(shown[1].controllerClassName.isEmpty());
    EXPECT_TRUE(shown[1].className.contains("Alert"));
    const quintptr status = updater.showUpdateWindow("StatusController");
    EXPECT_EQ(windows.windows().back().id, status);
    EXPECT_EQ(windows.windows().back().controllerClassName,
              platform::kUpdateWindowControllerPrefix + "StatusController");

    // Closes the update window, the alert and the status window together.
    updater.finishUpdateSession();
    EXPECT_EQ(log.back(), "finishSession");
    EXPECT_TRUE(windows.windows().isEmpty());
    EXPECT_EQ(updater.checkCount(), 1);
}

TEST_F(SimUpdaterTest, NothingReachesTheDelegatesBeforeTheUpdaterStarts)
{
    auto& updater = makeUpdater(false);
    EXPECT_FALSE(updater.announceDownloadedUpdate({"2.0"}));
    updater.presentUpdate({"2.0"}, UpdateState{});
    updater.showModalAlert();
    // The refused announcement, the presented update and the alert have all stayed silent. After
    // startUpdater the same announcement is accepted.
    EXPECT_TRUE(log.isEmpty());
    updater.startUpdater();
    EXPECT_TRUE(updater.announceDownloadedUpdate({"2.0"}));
}

TEST_F(SimUpdaterTest, SettingsLiveInTheDefaultsAndNotifyOnlyOnChange)
{
    auto& updater = makeUpdater();
    int downloads = 0;
    int checks = 0;
    QObject::connect(&updater, &platform::Updater::automaticallyDownloadsUpdatesChanged,
                     [&] { ++downloads; });
    QObject::connect(&updater, &platform::Updater::automaticallyChecksForUpdatesChanged,
                     [&] { ++checks; });
    EXPECT_FALSE(updater.automaticallyDownloadsUpdates());

    updater.setAutomaticallyDownloadsUpdates(true);
    // Setting the same value again emits no signal, so downloads stays at 1.
    updater.setAutomaticallyDownloadsUpdates(true);
    updater.setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(downloads, 1);
    // Automatic checks were already off, so setting false is no change and emits nothing.
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(defaults.boolValue(platform::kAutomaticInstallationDefaultsKey), true);

    // A relaunched program's updater sees the same settings.
    EXPECT_TRUE(makeUpdater().automaticallyDownloadsUpdates());
}

} // namespace
