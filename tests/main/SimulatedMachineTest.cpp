// The program on the simulated Mac with its window built on demand: the person's clicks in
// the program's own windows are the Mac's input whether the machine's window is there or
// not, and its controls' input never counts twice.
#include "main/SimulatedMachine.h"

#include "app/AppState.h"
#include "main/OnDemandWindow.h"
#include "main/VespApp.h"
#include "platform/DefaultsKeys.h"
#include "platform/InputEventSource.h"
#include "platform/ScopedEnvironment.h"
#include "platform/UserDefaults.h"
#include "platform/sim/SimInput.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/simulator/MachineKey.h"
#include "ui/simulator/SimulatedMacActions.h"
#include "ui/simulator/SimulatedMacControls.h"
#include "ui/simulator/SimulatedMacWindow.h"

#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace vespera {
namespace {

class SimulatedMachineTest : public ::testing::Test {
protected:
    SimulatedMachineTest() { machine.platform().defaults.set(keys::kHasCompletedOnboarding, true); }

    // Seconds since the Mac last saw the pointer, on its clock that runs in real time.
    double sincePointer()
    {
        return machine.mac().macApis().input.secondsSinceLastEventType(
            platform::InputEventSource::kHidSystemState, sim::SimInput::kMouseMoved);
    }
    // Lets the Mac's clock run on a little, so the next input stands out.
    static void pause() { QThread::msleep(60); }

    SimulatedMacWindow* machineWindow()
    {
        return qobject_cast<SimulatedMacWindow*>(onDemand.window());
    }

    void clickPanel() { QTest::mouseClick(&panelButton, Qt::LeftButton); }

    QTemporaryDir home;
    ScopedEnvironment config{"XDG_CONFIG_HOME", home.path().toUtf8()};
    SimulatedMachine machine;
    VespApp app{machine.platform(), machine.technique(), machine.appServices(), [] {}};
    OnDemandWindow onDemand{[this] { return machine.makeMachineWindow(app.appState()); }};
    // A control of the program's own, as the panel's level buttons are.
    QPushButton panelButton{QStringLiteral("Brighter")};
};

TEST_F(SimulatedMachineTest, ThePanelIsTheMacsInputWithOrWithoutTheMachinesWindow)
{
    constexpr double kLong = 0.03;
    panelButton.setAttribute(Qt::WA_DontShowOnScreen);
    panelButton.show();
    ASSERT_TRUE(onDemand.show());
    QPointer<QWidget> first = onDemand.window();

    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first.isNull());
    pause();
    clickPanel();
    EXPECT_LT(sincePointer(), kLong) << "with no machine's window, a click is still input";

    ASSERT_TRUE(onDemand.show());
    ASSERT_NE(machineWindow(), nullptr);
    pause();
    QTest::mouseClick(
        &machineWindow()->controls().activityKey(SimulatedMacActions::Activity::typeBuiltIn),
        Qt::LeftButton);
    EXPECT_GE(sincePointer(), kLong) << "the new window's own clicks are not the Mac's pointer";
    pause();
    clickPanel();
    EXPECT_LT(sincePointer(), kLong);
}

TEST_F(SimulatedMachineTest, TheProgramKeepsNoRecordOfItsCallsYetItsObserversHearThem)
{
    int heard = 0;
    const int id = machine.mac().addMessageObserver([&heard](const sim::SentMessage&) { ++heard; });
    app.appState().start();
    for (int level : {5, 14, 0, 20}) {
        app.appState().brightnessController().setLevel(level);
        QTest::qWait(20);
    }
    machine.mac().removeMessageObserver(id);
    EXPECT_GT(heard, 0);
    EXPECT_TRUE(machine.mac().messages().empty())
        << "a record of every call would grow for as long as the program runs";
}

} // namespace
} // namespace vespera
