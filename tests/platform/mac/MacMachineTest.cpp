/*
 * Composes the whole program on MacMachine and follows it from launch to teardown: sleep and wake
 * observers are registered, a brightness level reaches the fake client, the diagnostics report
 * shows the machine's facts, and a posted sleep notification suspends the controller. SetUp must
 * describe the machine before MacMachine is constructed. Everything the program holds lives in an
 * inner block, so TearDown can check that clients, libraries and observers were given back.
 */
#include "main/MacMachine.h"

#include "MacTestFixture.h"
#include "app/AppState.h"
#include "app/Diagnostics.h"
#include "engine/CoreBrightnessBackend.h"
#include "engine/KeyboardBrightnessController.h"
#include "main/VespApp.h"
#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"

#include <QStandardPaths>
#include <algorithm>

namespace vespera {
namespace {

using fakemac::Plist;

// The program composed on the Mac, over fake bridge functions.
class MacMachineTest : public MacTest {
protected:
    void SetUp() override
    {
        MacTest::SetUp();
        // Comes before MacMachine is built, so that standard paths resolve to Qt's test locations
        // and not to the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        mac().libraries.insert(CoreBrightnessBackend::kFrameworkPath);
        mac().classes[CoreBrightnessBackend::kClientClassName] = VespClassFound;
        // The set message without a fade is left out, so a level can reach the client only through
        // the fading one.
        mac().clientTemplate.responds = {
            "copyKeyboardBacklightIDs",
            "setBrightness:fadeSpeed:commit:forKeyboard:", "brightnessForKeyboard:",
            "suspendIdleDimming:forKeyboard:", "enableAutoBrightness:forKeyboard:"};
        // The client's identifier is 1 while the registry's DeviceID is 3. The two differ on
        // purpose in the checks: brightness goes to keyboard 1, and the report's "Keyboard ID: 3"
        // must come from the registry.
        mac().clientTemplate.ids = {{true, 1}};
        mac().services.push_back({"kbd-backlight",
                                  "AppleARMBacklight",
                                  {{"high-period", Plist::of(17)}, {"DeviceID", Plist::of(3)}}});
        mac().model = "Mac14,2";
        mac().version = {14, 2, 1};
        mac().bundle = {{"CFBundleShortVersionString", Plist::of("1.0.0")},
                        {"CFBundleVersion", Plist::of("7")}};
    }

    void TearDown() override
    {
        MacTest::TearDown();
        EXPECT_TRUE(mac().observations.empty()) << "observers left registered";
        EXPECT_EQ(mac().liveClients, 0);
        EXPECT_EQ(mac().openLibraries, 0);
    }
};

TEST_F(MacMachineTest, TheProgramRunsOnTheMacAndReportsItsFacts)
{
    {
        MacMachine machine;
        // Set before the app exists, so that launch() already finds onboarding completed.
        machine.platform().defaults.set(keys::kHasCompletedOnboarding, true);
        // Declared after the machine whose parts it is given, and therefore destroyed before it.
        VespApp app(machine.platform(), machine.technique(), machine.appServices(), [] {});
        app.launch();
        EXPECT_EQ(app.updater(), nullptr) << "no update framework in this build";

        AppState& state = app.appState();
        state.start();
        for (const char* name :
             {"NSWorkspaceScreensDidSleepNotification", "NSWorkspaceWillSleepNotification",
              "NSWorkspaceDidWakeNotification", "NSWorkspaceScreensDidWakeNotification"}) {
            // Centre and name must both match; the right name on the default centre would not
            // count as observed.
            const bool observed = std::any_of(
                mac().observations.begin(), mac().observations.end(),
                [&](const auto* o) { return o->center == VespCenterWorkspace && o->name == name; });
            EXPECT_TRUE(observed) << name;
        }

        KeyboardBrightnessController& controller = state.brightnessController();
        controller.setLevel(26);
        // Level 26 must arrive as full brightness, 1.0.
        EXPECT_FLOAT_EQ(mac().lastClient().brightness, 1.0f);
        EXPECT_EQ(mac().lastClient().keyboard, 1u);

        const QString report =
            Diagnostics::buildReport(state, [] { return QStringLiteral("now"); });
        for (const char* line :
             {"Version: 1.0.0 (7)", "macOS: 14.2.1", "Mac Model: Mac14,2",
              "CoreBrightness available: true", "IOKit kbd-backlight available: true",
              "IOKit high-period: 17", "Keyboard ID: 3", "Current level: 26"})
            EXPECT_TRUE(report.contains(QLatin1String(line))) << line << "\n"
                                                              << report.toStdString();

        mac().post(VespCenterWorkspace, "NSWorkspaceScreensDidSleepNotification");
        EXPECT_TRUE(controller.isSuspendedForSleep());
        controller.setLevel(0);
        // Taken out while the machine's defaults can still be reached, so the flag set above is
        // not left behind in them.
        machine.platform().defaults.remove(keys::kHasCompletedOnboarding);
    }
    // TearDown: the client released, the framework closed, every registry handle and
    // observer given back.
}

} // namespace
} // namespace vespera
