#include "app/AppState.h"
#include "main/DisplayCheck.h"
#include "main/Machine.h"
#include "main/MachineChoice.h"
#include "main/TerminationSignals.h"
#include "main/VespApp.h"
#include "platform/qt/ProcessRelauncher.h"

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

    const vespera::MachineOptions options =
        vespera::MachineChoice::parse(QApplication::arguments());
    const std::unique_ptr<vespera::Machine> machine = vespera::MachineChoice::choose(options);
    // Ends the event loop without asking the windows: some refuse to close, and a quit must
    // not be cancelled by them.
    vespera::VespApp vesp(machine->platform(), machine->technique(), machine->appServices(),
                          [] { QApplication::exit(0); });
    // An installed update starts the program afresh, then this process ends.
    machine->setRelaunchHandler(
        [&vesp] { vesp.relaunch(vespera::platform::ProcessRelauncher::startAgain); });
    vespera::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &vespera::TerminationSignals::received, &vesp,
                     [&vesp](int number) {
                         qCInfo(lcApp, "Signal %d received", number);
                         vesp.quit();
                     });
    vesp.launch();
    const std::unique_ptr<QWidget> machineWindow = machine->makeMachineWindow(vesp.appState());
    if (machineWindow)
        machineWindow->show();
    return QApplication::exec();
}
