#include "app/AppState.h"
#include "main/Machine.h"
#include "main/MachineChoice.h"
#include "main/MenuBarExtra.h"
#include "main/VespApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vespera"));
    QApplication::setOrganizationName(QStringLiteral("Vespera"));
    QApplication::setQuitOnLastWindowClosed(false);

    const vespera::MachineOptions options =
        vespera::MachineChoice::parse(QApplication::arguments());
    const std::unique_ptr<vespera::Machine> machine = vespera::MachineChoice::choose(options);
    vespera::VespApp vesp(machine->platform(), machine->technique(), machine->appServices(),
                          [] { QApplication::quit(); });
    vesp.launch();
    const std::unique_ptr<QWidget> machineWindow = machine->makeMachineWindow(vesp.appState());
    if (machineWindow) {
        machineWindow->show();
        if (vespera::MenuBarExtra* extra = vesp.menuBarExtra())
            extra->addWindowItem(machineWindow.get());
    }
    return QApplication::exec();
}
