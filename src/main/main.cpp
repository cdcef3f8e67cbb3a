#include "app/AppState.h"
#include "main/SimulatedMachine.h"
#include "main/VespApp.h"
#include "platform/sim/SimUpdateFramework.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/simulator/SimulatedMacWindow.h"

#include <QApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcApp, "com.vesp.App", QtInfoMsg)

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vespera"));
    QApplication::setOrganizationName(QStringLiteral("Vespera"));
    QApplication::setQuitOnLastWindowClosed(false);

    // No real backlight is reachable from this machine: run on the simulated Mac.
    qCInfo(lcApp) << "No keyboard backlight found; running on the simulated Mac";
    vespera::SimulatedMachine machine;
    vespera::VespApp vesp(machine.platform(), machine.appServices(), [] { QApplication::quit(); });
    vesp.launch();
    // Without the real backlight, this window shows what the simulated one does.
    vespera::SimulatedMacWindow simulatorWindow(machine.mac(),
                                                vesp.appState().brightnessController(),
                                                machine.mac().updateFramework().updater());
    simulatorWindow.show();
    return QApplication::exec();
}
