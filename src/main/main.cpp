#include "app/AppState.h"
#include "engine/BacklightTechnique.h"
#include "main/Machine.h"
#include "main/MachineChoice.h"
#include "main/VespApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

// The fade to dark that Quit starts runs in this process where the device cannot fade by
// itself: the event loop ends once the fade is done (or after a bound), and a moment later,
// so the last write has left.
constexpr int settlePollMs = 10;
constexpr int settleLimitMs = 1500;
constexpr int lastWriteMs = 50;

void quitOnceSettled(const vespera::BacklightTechnique& technique)
{
    auto* poll = new QTimer(qApp);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, waited, &technique] {
        if (technique.isBusy() && waited.elapsed() < settleLimitMs)
            return;
        poll->stop();
        QTimer::singleShot(lastWriteMs, qApp, &QApplication::quit);
    });
    poll->start(settlePollMs);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vespera"));
    QApplication::setOrganizationName(QStringLiteral("Vespera"));
    QApplication::setQuitOnLastWindowClosed(false);

    const vespera::MachineOptions options =
        vespera::MachineChoice::parse(QApplication::arguments());
    const std::unique_ptr<vespera::Machine> machine = vespera::MachineChoice::choose(options);
    const vespera::BacklightTechnique& technique = machine->technique();
    vespera::VespApp vesp(machine->platform(), machine->technique(), machine->appServices(),
                          [&technique] { quitOnceSettled(technique); });
    vesp.launch();
    const std::unique_ptr<QWidget> machineWindow = machine->makeMachineWindow(vesp.appState());
    if (machineWindow)
        machineWindow->show();
    return QApplication::exec();
}
