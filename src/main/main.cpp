#include "app/AppState.h"
#include "main/DisplayCheck.h"
#include "main/SimulatedMachine.h"
#include "main/TerminationSignals.h"
#include "main/VespApp.h"
#include "platform/qt/ProcessRelauncher.h"
#include "platform/sim/SimUpdateFramework.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/simulator/SimulatedMacWindow.h"

#include <QApplication>
#include <QLoggingCategory>
#include <cstdio>

Q_LOGGING_CATEGORY(lcApp, "com.vesp.App", QtInfoMsg)

int main(int argc, char* argv[])
{
    if (const QString missing = vespera::DisplayCheck::missingDisplay(); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(missing));
        return vespera::DisplayCheck::exitStatus;
    }
    vespera::DisplayCheck::guardStartup();
    QApplication app(argc, argv);
    vespera::DisplayCheck::release();
    QApplication::setApplicationName(QStringLiteral("Vespera"));
    QApplication::setOrganizationName(QStringLiteral("Vespera"));
    QApplication::setQuitOnLastWindowClosed(false);

    // No real backlight is reachable from this machine: run on the simulated Mac.
    qCInfo(lcApp) << "No keyboard backlight found; running on the simulated Mac";
    vespera::SimulatedMachine machine;
    // Installing a simulated update starts this program afresh, as the real updater would.
    // The updater takes the hook when the application creates it, hence before.
    vespera::VespApp* running = nullptr;
    machine.mac().updateFramework().setRelaunchHook([&running] {
        if (running)
            running->relaunch(vespera::platform::ProcessRelauncher::startAgain);
    });
    // Ends the event loop without asking the windows: some refuse to close, and a quit must
    // not be cancelled by them.
    vespera::VespApp vesp(machine.platform(), machine.appServices(), [] { QApplication::exit(0); });
    running = &vesp;
    vespera::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &vespera::TerminationSignals::received, &vesp,
                     [&vesp](int number) {
                         qCInfo(lcApp, "Signal %d received", number);
                         vesp.quit();
                     });
    vesp.launch();
    // Without the real backlight, this window shows what the simulated one does.
    vespera::SimulatedMacWindow simulatorWindow(machine.mac(),
                                                vesp.appState().brightnessController(),
                                                machine.mac().updateFramework().updater());
    simulatorWindow.show();
    return QApplication::exec();
}
