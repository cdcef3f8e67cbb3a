#include "app/AppState.h"
#include "app/PowerStateObserver.h"
#include "common/SimMacParts.h"
#include "engine/KeyboardBrightnessController.h"
#include "main/DisplayCheck.h"
#include "main/MenuBarExtra.h"
#include "main/SplashAppDelegate.h"
#include "main/TerminationSignals.h"
#include "main/VespApp.h"
#include "platform/DefaultsKeys.h"
#include "platform/sim/SimUpdateFramework.h"
#include "platform/sim/SimUpdater.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/onboarding/SplashWindow.h"
#include "ui/panel/MenuBarContentView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/WindowCloseButton.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <string_view>

namespace vespera {
namespace {

// Holds one machine and at most one program. Members are destroyed in reverse order of
// declaration, so m_app, the last, goes before the parts and the machine it was built on; keep it
// last.
class EntryTest : public ::testing::Test {
protected:
    EntryTest()
    {
        // Onboarding is tested on its own; here the program has been run before.
        mac.defaults().set(keys::kHasCompletedOnboarding, true);
    }

    // Constructs the program on the first call but does not launch it, which lets a test look at
    // the stage between the two. Later calls return the same object.
    VespApp& app()
    {
        if (!m_app)
            m_app = std::make_unique<VespApp>(parts.platform(), parts.technique(),
                                              mac.appServices(), [this] { onTerminate(); });
        return *m_app;
    }

    // Takes its readings at the moment the program asks to end. Reading them after quit() returns
    // could not show whether the backlight was let go before or after that moment.
    void onTerminate()
    {
        ++terminations;
        levelAtTermination = app().appState().brightnessController().currentLevel();
        commandsAtTermination = mac.brightnessCommands().size();
    }

    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    int terminations = 0;
    // Not 0, the level the quit tests expect, so a callback that was never called cannot pass for
    // a backlight that was turned off.
    int levelAtTermination = -1;
    std::size_t commandsAtTermination = 0;

private:
    std::unique_ptr<VespApp> m_app;
};

TEST_F(EntryTest, TheUpdaterStartsAtOnceButTheEngineWaitsForTheScene)
{
    // Called for its effect alone: constructing the program must be enough to create the updater,
    // and must not yet open the framework.
    app();
    ASSERT_NE(mac.updateFramework().updater(), nullptr);
    EXPECT_FALSE(mac.isFrameworkOpen()) << "the state is built when the scene first reads it";

    app().launch();
    EXPECT_TRUE(mac.isFrameworkOpen());
    EXPECT_EQ(app().appState().brightnessController().currentLevel(), 0);
    EXPECT_TRUE(mac.brightnessCommands().empty()) << "a normal launch leaves the backlight alone";
}

TEST_F(EntryTest, QuitLetsGoOfTheBacklightBeforeTheProgramEnds)
{
    app().launch();
    AppState& state = app().appState();
    state.start();
    state.brightnessController().setLevel(20);
    mac.advance(1);
    // Compared as a difference after quitting, so observers that other parts keep on the workspace
    // do not have to be known here.
    const int observersWhileRunning = mac.workspaceObserverCount();

    app().quit();

    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(levelAtTermination, 0);
    const auto commands = mac.brightnessCommands();
    // One command for level 20 and one for turning the light off make two. The assert also keeps
    // back() below from being called on an empty list.
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commandsAtTermination, commands.size()) << "nothing is sent after terminating";
    EXPECT_FLOAT_EQ(commands.back().arguments.at(0).toFloat(), 0.0f);
    // The power observer's listening is gone: three notifications are no longer observed, and
    // the screen-sleep one stays for the update reminder.
    EXPECT_FALSE(state.powerObserver()->isObserving());
    EXPECT_EQ(mac.workspaceObserverCount(), observersWhileRunning - 3);
}

TEST_F(EntryTest, QuitRunsItsStepsOnceHoweverOftenItIsAsked)
{
    app().launch();
    app().appState().start();
    app().appState().brightnessController().setLevel(20);
    app().quit();
    // Counted after the first quit, which sends commands of its own; the second one must add
    // nothing to this number.
    const std::size_t commands = mac.brightnessCommands().size();
    app().quit(); // a second signal, or the menu's Quit after the panel's
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(mac.brightnessCommands().size(), commands);
}

TEST_F(EntryTest, ATerminationSignalRunsTheQuitSequence)
{
    app().launch();
    app().appState().start();
    app().appState().brightnessController().setLevel(20);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        TerminationSignals handlers;
        // The default action of these three signals ends the process, so raising one without a
        // handler in place would take the whole test run down. Hence an assert, before raise().
        ASSERT_TRUE(handlers.isInstalled());
        QObject::connect(&handlers, &TerminationSignals::received, [this] { app().quit(); });
        ::raise(signalNumber);
        for (int i = 0; i < 100 && terminations == 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(terminations, 1);
        EXPECT_EQ(levelAtTermination, 0);
    }
}

struct RelaunchCase {
    const char* name;
    // What the attempt to start the new process returns. The fields below are what must hold after
    // it.
    bool started;
    int terminations;
    bool markerAfterwards;
    int storedLevelAfterwards;
};

// The result of the start function decides the outcome. True ends this process once and leaves the
// marker set for the new one; false keeps this process running, with no termination, and clears
// the marker. The stored level is 20 in both cases.
TEST_F(EntryTest, TheRelaunchEndsThisProcessOrClearsTheMarkerWhenItFails)
{
    const RelaunchCase cases[] = {
        {"new process started", true, 1, true, 20},
        {"new process failed", false, 0, false, 20},
    };
    for (const RelaunchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A machine for each case, since stored defaults such as the marker would otherwise carry
        // over from the first row to the second.
        sim::SimulatedMac machine;
        machine.defaults().set(keys::kHasCompletedOnboarding, true);
        int ended = 0;
        int starts = 0;
        VespApp* running = nullptr;
        // The hook is set before the program exists, so it captures the pointer by reference and
        // reads it only when the relaunch comes. The pointer must be filled in before any update
        // can install.
        machine.updateFramework().setRelaunchHook([&] {
            running->relaunch([&] {
                ++starts;
                return c.started;
            });
        });
        SimMacParts machineParts{machine};
        VespApp vesp(machineParts.platform(), machineParts.technique(), machine.appServices(),
                     [&] { ++ended; });
        running = &vesp;
        vesp.launch();
        vesp.appState().start();
        vesp.appState().brightnessController().setLevel(20);
        // The update arrives and installs while the screen sleeps.
        sim::SimUpdater& updater = *machine.updateFramework().updater();
        // An assert, because without an accepted update no relaunch would follow and the checks
        // below would fail for an unrelated reason.
        ASSERT_TRUE(updater.announceDownloadedUpdate({QStringLiteral("2.0")}));
        machine.sleepDisplay();
        machine.advance(11);
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(ended, c.terminations);
        EXPECT_EQ(machine.defaults().boolForKey(keys::kRelaunchedForAutomaticUpdate),
                  c.markerAfterwards);
        EXPECT_EQ(machine.defaults().integerForKey(keys::kLevel), c.storedLevelAfterwards)
            << "the level stays for the new process to restore";
    }
}

// missingDisplay() gets its environment through a function, so the rows feed it values directly
// and the variables of the real session play no part. An empty result means that nothing is
// missing.
TEST(DisplayCheckTest, SaysWhatIsMissingOnlyWithoutAnyDisplay)
{
    const struct {
        const char* name;
        const char* platform;
        const char* x11;
        const char* wayland;
        bool missing;
    } cases[] = {
        {"X11", "", ":0", "", false},
        {"Wayland", "", "", "wayland-0", false},
        {"a chosen platform", "offscreen", "", "", false},
        {"nothing", "", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString missing = DisplayCheck::missingDisplay([&](const char* name) {
            // Compared as a string_view, since == on two char pointers would compare addresses. A
            // name outside these three reads as empty, like the variables a row leaves blank.
            const std::string_view n(name);
            return QString::fromUtf8(n == "QT_QPA_PLATFORM"   ? c.platform
                                     : n == "DISPLAY"         ? c.x11
                                     : n == "WAYLAND_DISPLAY" ? c.wayland
                                                              : "");
        });
        EXPECT_EQ(!missing.isEmpty(), c.missing);
        if (c.missing) {
            EXPECT_TRUE(missing.contains("DISPLAY"));
        }
    }
}

TEST_F(EntryTest, WithoutATrayThePanelLivesInAnOrdinaryWindow)
{
    // A running tray host would give the program its icon, and the case without one could not be
    // seen.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "a tray host is running";
    app().launch();
    MenuBarExtra* extra = app().menuBarExtra();
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(extra->hasTray());
    ASSERT_NE(extra->panelWindow(), nullptr);
    EXPECT_TRUE(extra->panelWindow()->isVisible());
    // Qt closes a popup on a click outside it, and without an icon nothing in the tray could bring
    // it back.
    EXPECT_FALSE(extra->panelWindow()->windowFlags().testFlag(Qt::Popup));
    // Showing the panel starts the program, as opening it from the menu bar does.
    EXPECT_TRUE(app().appState().hasStarted());
    EXPECT_EQ(app().appDelegate().appState(), &app().appState());
}

TEST_F(EntryTest, ATrayThatStartsLaterGetsTheIconAndTheWindowGoes)
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "a tray host is running";
    bool trayRunning = false;
    app().launch();
    MenuBarExtra* extra = app().menuBarExtra();
    // Replaces the question to the desktop with a flag, so the test decides when a tray appears.
    extra->setTrayAvailableCheck([&] { return trayRunning; });
    // A QPointer becomes null when its widget is destroyed, which is how the end of the test tells
    // a deleted window from a hidden one.
    QPointer<QWidget> floating = extra->panelWindow();
    ASSERT_NE(floating, nullptr);

    // Three checks that find no tray must change nothing, and must not stop the checking either:
    // the next one, after the flag turns, has to notice the tray.
    mac.advance(MenuBarExtra::kTrayCheckInterval * 3);
    EXPECT_FALSE(extra->hasTray()) << "still none: the window stays";
    EXPECT_TRUE(floating->isVisible());

    trayRunning = true; // the tray host comes up, as at a slow login
    mac.advance(MenuBarExtra::kTrayCheckInterval);
    EXPECT_TRUE(extra->hasTray());
    // The window's deletion is still waiting in the event queue at this point, so it is delivered
    // by hand before the pointer is examined.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(floating.isNull()) << "the floating window is gone";

    extra->openPanel();
    ASSERT_NE(extra->panelWindow(), nullptr);
    EXPECT_TRUE(extra->panelWindow()->windowFlags().testFlag(Qt::Popup))
        << "the panel now opens under the icon";
}

TEST_F(EntryTest, APopupPanelGoesWhenItClosesAndTheNextOpeningBuildsItAfresh)
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "a tray host is running";
    app().launch();
    MenuBarExtra* extra = app().menuBarExtra();
    extra->setTrayAvailableCheck([] { return true; });
    mac.advance(MenuBarExtra::kTrayCheckInterval);
    ASSERT_TRUE(extra->hasTray());

    extra->openPanel();
    QPointer<QWidget> first = extra->panelWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->isVisible());
    first->close(); // as a click outside the popup does
    EXPECT_EQ(extra->panelWindow(), nullptr) << "a closed popup is not shown again";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the closed popup is deleted";

    extra->togglePanel();
    QWidget* second = extra->panelWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(second->findChild<MenuBarContentView*>()) << "with its content";
    extra->togglePanel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(extra->panelWindow(), nullptr) << "toggling closes it as well";
}

// Deleted windows go through deleteLater().
void deliverDeferredDeletes()
{
    // The null receiver means objects of this thread in general. The event type has to be named,
    // because a plain processEvents() call made outside a running event loop leaves deferred
    // deletions in the queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Leaves the onboarding key unset, unlike EntryTest. The machine belongs to the fixture and each
// program to the test, so calling launch() again after destroying the first program gives a second
// start on the same stored defaults.
class FirstLaunchTest : public ::testing::Test {
protected:
    std::unique_ptr<VespApp> launch()
    {
        auto app = std::make_unique<VespApp>(parts.platform(), parts.technique(), mac.appServices(),
                                             [] {});
        app->launch();
        return app;
    }
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
};

TEST_F(FirstLaunchTest, OnboardingAppearsOnceAndItsFadeReleasesTheWindow)
{
    auto app = launch();
    SplashWindow* splash = app->appDelegate().splashWindow();
    ASSERT_NE(splash, nullptr) << "no onboarding on the first launch";
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->contentGeometry().size(), QSize(480, 600));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Watches the window itself: the delegate's pointer could become null while the widget lived
    // on.
    QPointer<SplashWindow> watched(splash);
    app->appDelegate().dismissSplash();
    EXPECT_TRUE(mac.defaults().boolForKey(keys::kHasCompletedOnboarding))
        << "written when the fade starts";
    EXPECT_NE(app->appDelegate().splashWindow(), nullptr) << "still fading";
    // The fade takes kFadeSteps ticks of kFadeInterval seconds each. The extra 0.01 carries the
    // clock past the last tick, so rounding in the sum cannot leave it just short.
    mac.advance(SplashWindow::kFadeSteps * SplashWindow::kFadeInterval + 0.01);
    deliverDeferredDeletes();
    EXPECT_EQ(app->appDelegate().splashWindow(), nullptr);
    EXPECT_TRUE(watched.isNull()) << "the window is released, not just hidden";

    // The first program has to be gone before the second is built, as at a real restart; only the
    // machine and its defaults remain.
    app.reset();
    auto second = launch();
    EXPECT_EQ(second->appDelegate().splashWindow(), nullptr) << "the second launch shows none";
}

TEST_F(FirstLaunchTest, TheIconComesFirstThenTheMachinesWindowsThenTheOnboarding)
{
    for (const bool quitAtOnce : {false, true}) {
        SCOPED_TRACE(quitAtOnce ? "quit before the event loop turns" : "an ordinary start");
        sim::SimulatedMac machine;
        SimMacParts machineParts{machine};
        VespApp app(machineParts.platform(), machineParts.technique(), machine.appServices(),
                    [] {});
        int windowsShown = 0;
        bool onboardingBeforeWindows = false;
        // The callback stands for showing the machine's windows. It notes whether the onboarding
        // already exists at that moment, since the order could no longer be told once both are up.
        app.launch([&] {
            ++windowsShown;
            onboardingBeforeWindows = app.appDelegate().splashWindow() != nullptr;
        });
        EXPECT_NE(app.menuBarExtra(), nullptr) << "the icon is up at once";
        EXPECT_EQ(windowsShown, 0) << "the windows wait for the event loop";
        EXPECT_EQ(app.appDelegate().splashWindow(), nullptr);
        // Quitting here leaves the queued steps without a program to serve, so they must be
        // dropped: no windows shown and no onboarding. The ordinary start gives one call and one
        // onboarding window.
        if (quitAtOnce)
            app.quit();

        QCoreApplication::processEvents();
        EXPECT_EQ(windowsShown, quitAtOnce ? 0 : 1);
        EXPECT_FALSE(onboardingBeforeWindows) << "the onboarding opens after them, on top";
        EXPECT_EQ(app.appDelegate().splashWindow() != nullptr, !quitAtOnce);
    }
}

TEST_F(EntryTest, SettingsOpenOnceAndAFreshWindowAfterClosing)
{
    app().launch();
    SplashAppDelegate& delegate = app().appDelegate();
    platform::Updater* updater = app().updater();
    // Launching may already have handed the state over, as it does when the panel opens in a
    // window for want of a tray. It is taken away again to get the stage before the panel has
    // appeared.
    delegate.setAppState(nullptr);
    delegate.showSettings(updater);
    EXPECT_EQ(delegate.settingsWindow(), nullptr) << "nothing before the panel has appeared";

    delegate.setAppState(&app().appState());
    delegate.showSettings(updater);
    SettingsWindow* first = delegate.settingsWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->size(), QSize(520, 560));
    delegate.showSettings(updater);
    EXPECT_EQ(delegate.settingsWindow(), first) << "a second opening raises the one window";

    QPointer<SettingsWindow> watched(first);
    QTest::mouseClick(&first->closeButton(), Qt::LeftButton);
    mac.advance(0.01);
    // Closing only schedules the deletion; both checks below need it carried out.
    deliverDeferredDeletes();
    EXPECT_EQ(delegate.settingsWindow(), nullptr);
    EXPECT_TRUE(watched.isNull()) << "closing releases the window";

    // The delegate must build a new window here, since the one it showed before has been
    // destroyed.
    delegate.showSettings(updater);
    ASSERT_NE(delegate.settingsWindow(), nullptr);
    EXPECT_TRUE(delegate.settingsWindow()->isVisible());
}

} // namespace
} // namespace vespera
