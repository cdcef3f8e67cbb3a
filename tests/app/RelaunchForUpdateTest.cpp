#include "app/AppState.h"
#include "app/UpdateReminder.h"
#include "common/LogCapture.h"
#include "common/QtPrinters.h"
#include "common/SimAppServices.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/DefaultsKeys.h"

#include <gtest/gtest.h>
#include <memory>

namespace vespera {
namespace {

// One run of the program: what the application entry keeps for the life of the process.
struct ProgramRun {
    ProgramRun(SimAppServices& sim)
        : reminder(std::make_unique<UpdateReminder>(sim.platform(), sim.windows,
                                                    sim.services().applicationCenter))
        , updaterController(
              sim.updateFramework.makeStandardUpdaterController(true, *reminder, *reminder))
        , appState(std::make_unique<AppState>(sim.platform(), sim.technique(), sim.services()))
    {}
    ~ProgramRun()
    {
        // The process ends: the state first, the delegates after the controller.
        appState.reset();
        updaterController.reset();
        reminder.reset();
    }
    KeyboardBrightnessController& controller() { return appState->brightnessController(); }

    std::unique_ptr<UpdateReminder> reminder;
    std::unique_ptr<platform::UpdaterController> updaterController;
    std::unique_ptr<AppState> appState;
};

enum class DisplayAtRelaunch { Awake, Asleep };

void PrintTo(DisplayAtRelaunch display, std::ostream* os)
{
    *os << (display == DisplayAtRelaunch::Awake ? "display awake" : "display asleep");
}

class RelaunchForUpdateTest : public ::testing::TestWithParam<DisplayAtRelaunch> {
protected:
    RelaunchForUpdateTest()
    {
        // The framework's installation ends this process and starts the program again over
        // the same user defaults, once the action has returned.
        sim.updateFramework.setRelaunchHook([this] {
            sim.mac.scheduler().post([this] {
                run.reset();
                if (GetParam() == DisplayAtRelaunch::Awake)
                    sim.mac.wakeDisplay();
                sim.mac.clearMessages();
                run = std::make_unique<ProgramRun>(sim);
                ++relaunches;
            });
        });
        run = std::make_unique<ProgramRun>(sim);
        sim.mac.scheduler().runPending();
    }

    SimAppServices sim;
    LogCapture log{"com.vesp.Updates"};
    std::unique_ptr<ProgramRun> run;
    int relaunches = 0;
};

constexpr int kUserLevel = 18;

TEST_P(RelaunchForUpdateTest, AutomaticUpdateKeepsTheLevel)
{
    // The user opens the panel and picks a level.
    run->appState->start();
    run->controller().setLevel(kUserLevel);
    sim.mac.advance(2);
    ASSERT_TRUE(run->controller().isActive());

    // An update arrives; the screen sleeps; ten seconds on the update is installed.
    sim::SimUpdater* updater = sim.updateFramework.updater();
    ASSERT_TRUE(updater->announceDownloadedUpdate(platform::UpdateItem{QStringLiteral("2.0")}));
    sim.mac.sleepDisplay();
    EXPECT_FALSE(run->controller().isActive());
    sim.mac.advance(10);

    ASSERT_EQ(relaunches, 1);
    EXPECT_EQ(
        log.texts(),
        (QStringList{
            QStringLiteral("Update 2.0 downloaded, installing the next time the screen sleeps"),
            QStringLiteral("Screen asleep, installing the update and relaunching")}));

    // The relaunched program consumed the marker and started by itself.
    EXPECT_FALSE(sim.mac.defaults().contains(keys::kRelaunchedForAutomaticUpdate));
    EXPECT_TRUE(run->appState->hasStarted());
    KeyboardBrightnessController& controller = run->controller();
    EXPECT_EQ(controller.currentLevel(), kUserLevel);
    const float lit = KeyboardBrightnessController::standardBrightness(kUserLevel);

    if (GetParam() == DisplayAtRelaunch::Awake) {
        EXPECT_TRUE(controller.isActive());
        EXPECT_FALSE(controller.isSuspendedForSleep());
        EXPECT_FALSE(sim.mac.brightnessCommands().empty());
        EXPECT_FLOAT_EQ(sim.mac.fadeTarget(), lit);
        return;
    }

    // Asleep: the level waits, untouched, until the display wakes.
    EXPECT_FALSE(controller.isActive());
    EXPECT_TRUE(controller.isSuspendedForSleep());
    sim.mac.advance(30);
    EXPECT_TRUE(sim.mac.brightnessCommands().empty());

    sim.mac.wakeDisplay();
    sim.mac.advance(1);
    EXPECT_TRUE(controller.isActive());
    EXPECT_EQ(controller.currentLevel(), kUserLevel);
    EXPECT_FLOAT_EQ(sim.mac.fadeTarget(), lit);
}

INSTANTIATE_TEST_SUITE_P(Display, RelaunchForUpdateTest,
                         ::testing::Values(DisplayAtRelaunch::Awake, DisplayAtRelaunch::Asleep),
                         [](const auto& tested) {
                             return tested.param == DisplayAtRelaunch::Awake ? "Awake" : "Asleep";
                         });

} // namespace
} // namespace vespera
