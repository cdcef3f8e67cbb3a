#include "main/MachineChoice.h"

#include "main/SimulatedMachine.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMachine, "com.vesp.Machine", QtInfoMsg)

namespace vespera {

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
