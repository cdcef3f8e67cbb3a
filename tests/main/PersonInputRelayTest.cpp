// On the simulated Mac, the person's clicks and keys in the program's own windows are input
// the Mac sees, so a keyboard dark for inactivity wakes when the level is changed in the
// panel; the simulated Mac's own window is left out.
#include "main/PersonInputRelay.h"

#include "common/SimMacParts.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/InputEventSource.h"
#include "platform/sim/SimInput.h"
#include "platform/sim/SimulatedMac.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vespera {
namespace {

class PersonInputRelayTest : public ::testing::Test {
protected:
    PersonInputRelayTest()
    {
        // A window of the program's with a control in it, and the machine's window.
        auto* layout = new QVBoxLayout(&panel);
        layout->addWidget(panelButton);
        new QVBoxLayout(&machineWindow);
        machineWindow.layout()->addWidget(machineButton);
    }

    double sinceKey() { return since(platform::InputEventSource::kKeyDown); }
    double sincePointer() { return since(sim::SimInput::kMouseMoved); }
    double since(quint32 type)
    {
        return mac.macApis().input.secondsSinceLastEventType(
            platform::InputEventSource::kHidSystemState, type);
    }

    sim::SimulatedMac mac;
    QWidget panel;
    QPushButton* panelButton = new QPushButton(QStringLiteral("Brighter"));
    QWidget machineWindow;
    QPushButton* machineButton = new QPushButton(QStringLiteral("Type"));
    PersonInputRelay relay{mac, &machineWindow};
};

TEST_F(PersonInputRelayTest, ClicksAndKeysInTheProgramsWindowsAreTheMacsInput)
{
    mac.advance(10.0);
    QTest::mouseClick(panelButton, Qt::LeftButton);
    EXPECT_EQ(sincePointer(), 0) << "a click, on a child of the window, is pointer input";
    EXPECT_GE(sinceKey(), 10.0);

    mac.advance(10.0);
    QTest::keyClick(panelButton, Qt::Key_Up);
    EXPECT_EQ(sinceKey(), 0) << "a key press is a keystroke on the built-in keyboard";
    EXPECT_GE(sincePointer(), 10.0);
}

TEST_F(PersonInputRelayTest, TheSimulatedMacsOwnWindowIsNotTheMac)
{
    mac.advance(10.0);
    QTest::mouseClick(machineButton, Qt::LeftButton);
    QTest::keyClick(machineButton, Qt::Key_A);
    EXPECT_GE(sincePointer(), 10.0);
    EXPECT_GE(sinceKey(), 10.0);
}

TEST_F(PersonInputRelayTest, ALevelChangeInThePanelWakesAKeyboardDarkForInactivity)
{
    SimMacParts parts{mac};
    KeyboardBrightnessController controller{parts.platform(), parts.technique()};
    mac.setIdleDimTime(5);
    controller.setLevel(5);
    mac.advance(10.0);
    ASSERT_TRUE(controller.isIdleOff());

    // The panel's "brighter" control: the click is input, then the level changes.
    QObject::connect(panelButton, &QPushButton::clicked,
                     [&] { controller.setLevel(controller.currentLevel() + 1); });
    QTest::mouseClick(panelButton, Qt::LeftButton);
    mac.advance(1.0);
    EXPECT_FALSE(controller.isIdleOff());
    EXPECT_EQ(controller.currentLevel(), 6);
}

} // namespace
} // namespace vespera
