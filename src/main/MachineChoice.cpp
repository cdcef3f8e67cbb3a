#include "main/MachineChoice.h"

#include "main/SimulatedMachine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMachine, "com.vesp.Machine", QtInfoMsg)

namespace vespera {

MachineOptions MachineChoice::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Keyboard backlight levels below the system's own minimum."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulated(
        QStringLiteral("simulated"),
        QStringLiteral("Run on the simulated Mac, even where a keyboard backlight is found."));
    const QCommandLineOption device(
        QStringLiteral("device"),
        QStringLiteral("Drive the keyboard backlight NAME (an LED such as kbd_backlight)."),
        QStringLiteral("NAME"));
    parser.addOption(simulated);
    parser.addOption(device);
    parser.process(arguments);
    return {parser.isSet(simulated), parser.value(device)};
}

std::unique_ptr<Machine> MachineChoice::choose(const MachineOptions& options)
{
    if (options.simulated) {
        qCInfo(lcMachine) << "Running on the simulated Mac, as asked";
        return std::make_unique<SimulatedMachine>();
    }
    // A real machine is tried here before the fallback; none is built into this program yet.
    qCInfo(lcMachine).noquote() << "No keyboard backlight found (this build looks for none);"
                                << "running on the simulated Mac";
    return std::make_unique<SimulatedMachine>();
}

} // namespace vespera
